// The content of a workbook file, as plain data: what the sim reads from and writes to disk.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/vbide.h"
#include "sim/cell_store.h"

namespace corvane::sim::ooxml {
class SheetPart;
class WorkbookPart;
}  // namespace corvane::sim::ooxml

namespace corvane::sim {

enum class SheetKind { kWorksheet, kChart, kModule, kMacroSheet, kDialogSheet };
enum class Visibility { kVisible, kHidden, kVeryHidden };

// The header and footer pictures of a sheet's page set-up, by their file names ("" = none).
struct PageSetupModel {
  enum Slot { kLeftHeader, kCenterHeader, kRightHeader, kLeftFooter, kCenterFooter, kRightFooter };
  // The file format's field of each slot, in slot order.
  static constexpr std::array<const char*, 6> kFields = {
      "leftHeaderPicture", "centerHeaderPicture", "rightHeaderPicture",
      "leftFooterPicture", "centerFooterPicture", "rightFooterPicture"};
  std::array<std::string, 6> pictures;
  bool operator==(const PageSetupModel&) const = default;
};

// A note (Excel's older "comment", the kind SpecialCells(xlCellTypeComments) finds) on one cell.
struct NoteModel {
  int32_t row = 1;
  int32_t column = 1;
  std::string author;
  std::string text;
  bool operator==(const NoteModel&) const = default;
};

// What a shape on a worksheet is; the run treats every kind alike.
enum class ShapeKind { kPicture, kChart, kButton, kOther };

// A shape drawn over a worksheet (a picture, an embedded chart, a form button, ...), anchored
// from its top-left cell to its bottom-right cell (BottomRightCell), as a file's two-cell
// drawing anchor keeps it.
struct ShapeModel {
  std::string name;
  ShapeKind kind = ShapeKind::kPicture;
  int32_t top_row = 1;
  int32_t left_column = 1;
  int32_t bottom_row = 1;
  int32_t right_column = 1;
  bool operator==(const ShapeModel&) const = default;
};

// A table (ListObject) on a worksheet: its name and the cells it covers, headers included.
struct TableModel {
  std::string name;
  int32_t top_row = 1;
  int32_t left_column = 1;
  int32_t bottom_row = 1;
  int32_t right_column = 1;
  bool operator==(const TableModel&) const = default;
};

struct SheetModel {
  std::string name;
  SheetKind kind = SheetKind::kWorksheet;
  Visibility visible = Visibility::kVisible;
  std::string code_name;  // worksheets and chart sheets: the name of their document module
  std::string code;       // the document module's source (a module sheet: its own source)
  CellStore cells;        // worksheets and macro sheets only
  PageSetupModel page_setup;
  std::vector<NoteModel> notes;    // worksheets and macro sheets only, at most one per cell
  std::vector<ShapeModel> shapes;  // worksheets only
  std::vector<TableModel> tables;  // worksheets only
  std::shared_ptr<ooxml::SheetPart> part;  // read from a package: what the model does not own
  bool operator==(const SheetModel&) const = default;
};

// The component types of the modules a file holds, as VBA's VBComponent.Type reports them.
inline constexpr int32_t kStandardModule = host::vbext_ct_StdModule;
inline constexpr int32_t kClassModule = host::vbext_ct_ClassModule;
inline constexpr int32_t kUserForm = host::vbext_ct_MSForm;
inline constexpr int32_t kDocumentModule = host::vbext_ct_Document;

struct ModuleModel {
  std::string name;
  int32_t type = kStandardModule;
  std::string code;
  int64_t compiled_bytes = 0;  // size of the compiled cache saved with the source
  bool operator==(const ModuleModel&) const = default;
};

struct NameModel {
  std::string name;       // without its sheet: "Rate", never "Data!Rate"
  std::string refers_to;  // a formula: "=Data!$A$1", "=#REF!$A$1", "=0.5"
  // The scope: "" for a workbook-level name, else the name of the sheet it belongs to (Excel
  // then calls it "Data!Rate"; a file keeps it as the sheet's index, localSheetId).
  std::string sheet = {};
  bool visible = true;  // false: a hidden name, which Excel's Name Manager does not list
  bool operator==(const NameModel&) const = default;
};

struct WorkbookModel {
  std::string open_password;
  std::string write_password;
  bool protect_structure = false;
  bool create_backup = false;
  int32_t protection = 0;  // vbext_ProjectProtection: 1 = locked for viewing
  std::string workbook_code_name = "ThisWorkbook";
  std::string workbook_code;
  std::vector<ModuleModel> modules;
  std::vector<NameModel> names;
  std::vector<SheetModel> sheets;
  std::shared_ptr<ooxml::WorkbookPart> package;  // read from a package: what the model does not own
  bool operator==(const WorkbookModel&) const = default;
};

std::string_view SheetKindText(SheetKind kind);
std::string_view VisibilityText(Visibility visible);
std::string_view ShapeKindText(ShapeKind kind);

}  // namespace corvane::sim
