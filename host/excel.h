// Typed facades over Excel's automation objects: one function per operation the add-in uses,
// spelled as Excel spells it. Member names appear as strings only in excel.cc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/excel_constants.h"
#include "host/facade.h"
#include "host/office.h"
#include "host/vbide.h"

namespace corvane::host {

class Range;
class Workbook;

class Window : public Facade {
 public:
  using Facade::Facade;
  bool Visible() const;
};

class Windows : public Facade {
 public:
  using Facade::Facade;
  std::vector<Window> All() const { return ItemsAs<Window>(object_); }
};

class Areas : public Facade {
 public:
  using Facade::Facade;
  int32_t Count() const;
  Range Item(int32_t index) const;
};

class Range : public Facade {
 public:
  using Facade::Facade;
  int32_t Row() const;
  Range Rows() const;
  int32_t Count() const;
  Areas GetAreas() const;
  // Cells.Item(row, column).
  Range Item(int32_t row, int32_t column) const;
  // Rows.Item(index): the index-th row (or column, of a Columns range).
  Range Item(int32_t index) const;
  // SpecialCells(Type[, Value]); a value of Missing leaves it out.
  Range SpecialCells(int32_t type, Variant value = Variant::Missing()) const;
  // Find(What, After, LookIn, LookAt, SearchOrder, SearchDirection, MatchCase); Nothing when
  // no cell matches.
  Range Find(const std::string& what, const Range& after, int32_t look_in, int32_t look_at,
             int32_t search_order, int32_t search_direction, bool match_case) const;
  void Clear() const;
  void Delete() const;
  // Range.Show scrolls the range into view; the add-in calls it on a used range.
  void Show() const;
};

class Graphic : public Facade {
 public:
  using Facade::Facade;
  std::string FileName() const;
};

class PageSetup : public Facade {
 public:
  using Facade::Facade;
  Graphic LeftHeaderPicture() const;
  Graphic CenterHeaderPicture() const;
  Graphic RightHeaderPicture() const;
  Graphic LeftFooterPicture() const;
  Graphic CenterFooterPicture() const;
  Graphic RightFooterPicture() const;
};

// A shape drawn over a worksheet: a picture, an embedded chart, a form button, ...
class Shape : public Facade {
 public:
  using Facade::Facade;
  // The cell under the shape's lower-right corner.
  Range BottomRightCell() const;
};

class Shapes : public Facade {
 public:
  using Facade::Facade;
  std::vector<Shape> All() const { return ItemsAs<Shape>(object_); }
};

// A sheet of any kind (worksheet, chart, module, macro or dialog sheet), reached by name.
class Sheet : public Facade {
 public:
  using Facade::Facade;
  std::string Name() const;
  void SetName(const std::string& name) const;
  void SetVisible(bool visible) const;
  // Visible put as xlSheetVisible, xlSheetHidden or xlSheetVeryHidden.
  void SetVisibility(int32_t visibility) const;
  // Move(Before, After) of this sheet alone; After is left out.
  void MoveBefore(const Sheet& before) const;
  // Visible read as the host keeps it: xlSheetVisible, xlSheetHidden or xlSheetVeryHidden.
  int32_t Visibility() const;
  int32_t Type() const;
  std::string CodeName() const;
  void Delete() const;
  PageSetup GetPageSetup() const;
};

class Worksheet : public Sheet {
 public:
  using Sheet::Sheet;
  Range UsedRange() const;
  Range Cells() const;
  Range Rows() const;
  // Range(Cell1, Cell2).
  Range GetRange(const Range& first, const Range& last) const;
  Shapes GetShapes() const;
};

class Sheets : public Facade {
 public:
  using Facade::Facade;
  int32_t Count() const;
  Sheet Item(int32_t index) const;
  Sheet Item(const std::string& name) const;
  std::vector<Sheet> All() const { return ItemsAs<Sheet>(object_); }
  // Move(Before, After) of the whole collection; After is left out.
  void MoveBefore(const Sheet& before) const;
};

class Worksheets : public Facade {
 public:
  using Facade::Facade;
  // Add(Before, After, Count, Type) with every argument left out.
  Worksheet Add() const;
  std::vector<Worksheet> All() const { return ItemsAs<Worksheet>(object_); }
};

class Name : public Facade {
 public:
  using Facade::Facade;
  std::string GetName() const;
  // The formula the name stands for, "=Data!$A$1" or "=#REF!$A$1", in A1 style whatever the
  // reference style.
  std::string RefersTo() const;
  // False for a hidden name.
  bool Visible() const;
  void Delete() const;
};

class Names : public Facade {
 public:
  using Facade::Facade;
  int32_t Count() const;
  // Add(Name, RefersTo, Visible); "Data!Rate" names a name of the sheet Data.
  void Add(const std::string& name, const std::string& refers_to, bool visible) const;
  std::vector<Name> All() const { return ItemsAs<Name>(object_); }
};

class Workbook : public Facade {
 public:
  using Facade::Facade;
  std::string Name() const;
  std::string FullName() const;
  std::string Path() const;
  bool HasPassword() const;
  // True when the workbook has a password to write (modify) it.
  bool WriteReserved() const;
  bool ProtectStructure() const;
  bool ReadOnly() const;
  Worksheets GetWorksheets() const;
  Sheets GetSheets() const;
  Names GetNames() const;
  VBProject GetVBProject() const;
  void Activate() const;
  // Close(SaveChanges:=False) with no file name and no routing.
  void CloseWithoutSaving() const;
  // SaveAs(Filename) with every other argument left out.
  void SaveAs(const std::string& file_name) const;
  // SaveAs(Filename, , Password, WriteResPassword): empty texts drop both passwords.
  void SaveAs(const std::string& file_name, const std::string& password,
              const std::string& write_res_password) const;
};

class Workbooks : public Facade {
 public:
  using Facade::Facade;
  Workbook Item(const std::string& name) const;
  // Open(Filename) with every optional argument left out.
  Workbook Open(const std::string& file_name) const;
  // Open(Filename, UpdateLinks:=0, ReadOnly:=True): links are not updated and the file cannot
  // be saved over.
  Workbook OpenReadOnly(const std::string& file_name) const;
  std::vector<Workbook> All() const { return ItemsAs<Workbook>(object_); }
};

class Dialog : public Facade {
 public:
  using Facade::Facade;
  // Show with no arguments, for its effect: the add-in does not read the host's answer.
  void Show() const;
};

class Dialogs : public Facade {
 public:
  using Facade::Facade;
  Dialog Item(int32_t index) const;
};

class Application : public Facade {
 public:
  using Facade::Facade;
  Workbook ActiveWorkbook() const;
  Windows GetWindows() const;
  Workbooks GetWorkbooks() const;
  Worksheets GetWorksheets() const;
  Sheets GetSheets() const;
  Dialogs GetDialogs() const;
  VBE GetVBE() const;
  CommandBars GetCommandBars() const;
  // CommandBars("Tools"): the collection's default member by name.
  CommandBar GetCommandBar(const std::string& name) const;

  int32_t Calculation() const;
  void SetCalculation(int32_t value) const;
  bool ScreenUpdating() const;
  void SetScreenUpdating(bool value) const;
  bool DisplayAlerts() const;
  void SetDisplayAlerts(bool value) const;
  bool EnableEvents() const;
  void SetEnableEvents(bool value) const;
  int32_t ReferenceStyle() const;
  void SetReferenceStyle(int32_t value) const;
  Variant StatusBar() const;
  void SetStatusBar(const std::string& text) const;
  // StatusBar = False hands the status bar back to Excel.
  void ReleaseStatusBar() const;

  // The worksheet function Max reached by name on the application.
  int32_t Max(int32_t a, int32_t b) const;
  std::string Version() const;
  intptr_t Hwnd() const;
};

}  // namespace corvane::host
