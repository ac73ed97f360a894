// An open workbook: its sheets in order, its names, its VBA project and its one window; and
// the operations that change them as Excel does (add, delete, hide, rename, move, save, close).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/args.h"
#include "sim/member_table.h"
#include "sim/names.h"
#include "sim/sim_object.h"
#include "sim/workbook_file.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class ApplicationObject;
class SheetObject;
class VBProjectObject;
class VBComponentObject;
class WindowObject;

class WorkbookObject : public SimObjectOf<WorkbookObject> {
 public:
  // full_name is the host file name ("" for a workbook never saved, which is named name).
  WorkbookObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<ApplicationObject> app,
                 std::string name, std::string full_name);
  static const MemberTable<WorkbookObject>& Members();

  // Fills an empty workbook from a file's content.
  void Load(WorkbookModel model);
  // The content as it would be written now (a copy of every sheet).
  WorkbookModel Snapshot() const;
  // Everything but the sheets, as it would be written now.
  WorkbookModel Header() const;

  const std::string& name() const { return name_; }
  const std::string& full_name() const { return full_name_; }
  const std::string& path() const { return path_; }
  bool closed() const { return closed_; }
  // Opened read-only (ReadOnly): the file could not be written, or Open was asked so. Save and a
  // SaveAs over its own file fail; a SaveAs elsewhere ends it.
  bool read_only() const { return read_only_; }
  void set_read_only(bool on) { read_only_ = on; }
  std::shared_ptr<ApplicationObject> app() const { return app_.lock(); }
  int32_t MaxRows() const { return limits_.rows; }
  bool protect_structure() const { return header_.protect_structure; }
  void set_protect_structure(bool on) { header_.protect_structure = on; }
  const WorkbookModel& header() const { return header_; }  // everything but sheets and names

  const std::vector<std::shared_ptr<SheetObject>>& sheets() const { return sheets_; }
  std::shared_ptr<SheetObject> FindSheet(std::string_view name) const;
  std::size_t IndexOf(const SheetObject& sheet) const;
  std::shared_ptr<SheetObject> ActiveSheet() const;
  void ActivateSheet(const std::shared_ptr<SheetObject>& sheet);

  // Adds a sheet named "SheetN" (or "ChartN", ...) at position and activates it.
  std::shared_ptr<SheetObject> AddSheet(SheetKind kind, std::size_t position);
  void RenameSheet(SheetObject& sheet, const std::string& new_name);
  void SetVisibility(SheetObject& sheet, Visibility visible);
  void DeleteSheet(SheetObject& sheet);
  // Moves sheets (of this workbook, in this order) to target before position.
  void MoveSheets(const std::vector<std::shared_ptr<SheetObject>>& sheets,
                  const std::shared_ptr<WorkbookObject>& target, std::size_t position);

  NameTable& names() { return names_; }
  // Adds (or replaces) a name; scope is the sheet of a sheet-level name.
  std::shared_ptr<NameObject> AddName(const std::string& name, const std::string& refers_to,
                                      std::shared_ptr<SheetObject> scope = nullptr,
                                      bool visible = true);
  void DeleteName(const NameObject& name);

  const std::shared_ptr<VBProjectObject>& project() const { return project_; }
  const std::shared_ptr<WindowObject>& window() const { return window_; }

  // SaveAs as Excel does it; arguments in Excel's order (Filename, FileFormat, Password,
  // WriteResPassword, ReadOnlyRecommended, CreateBackup, AccessMode, ...).
  void SaveAs(const Args& args);
  // The extension SaveAs gives a file name without one: that of the workbook's own file.
  std::string CurrentExtension() const;
  void Save();
  void Close(const Args& args);
  // Closes without saving and without asking (the last sheet moved away, or Close False).
  void CloseNow();

 protected:
  std::string ClassName() const override { return "Workbook"; }
  bool Alive() const override { return !closed_; }

 private:
  void InsertSheet(std::shared_ptr<SheetObject> sheet, std::size_t position);
  void RemoveSheet(const SheetObject& sheet);
  // Removes the sheet-level names of sheet from the name table and returns them.
  std::vector<std::shared_ptr<NameObject>> TakeLocalNames(const SheetObject& sheet);
  void CountSheetNumber(const std::string& name, int delta);
  std::string NextSheetName(SheetKind kind) const;
  std::string FreeSheetName(const std::string& wanted) const;
  void ReplaceActiveSheet(const SheetObject& leaving);
  void WriteFile(const std::string& host_file_name, bool backup) const;
  // Excel refuses to write over a read-only file, or over its own file opened read-only.
  void RefuseReadOnlyTarget(const std::string& host_file_name, const std::string& name) const;

  std::weak_ptr<ApplicationObject> app_;
  std::string name_;
  std::string full_name_;
  std::string path_;
  SheetLimits limits_;
  WorkbookModel header_;
  std::vector<std::shared_ptr<SheetObject>> sheets_;
  std::unordered_map<std::string, SheetObject*, CaseInsensitiveHash, CaseInsensitiveEqual>
      sheet_index_;
  std::map<std::string, std::map<int, int>> sheet_numbers_;  // prefix -> N -> sheets named so
  int32_t visible_sheets_ = 0;
  std::weak_ptr<SheetObject> active_sheet_;
  NameTable names_;
  std::shared_ptr<VBProjectObject> project_;
  std::shared_ptr<VBComponentObject> workbook_module_;  // ThisWorkbook, whatever its name now
  std::shared_ptr<WindowObject> window_;
  bool closed_ = false;
  bool read_only_ = false;
};

// Splits a host file name at its last folder separator: {folder, name}.
std::pair<std::string, std::string> SplitHostFileName(const std::string& host_file_name);

}  // namespace corvane::sim
