// SaveAs, Save and Close of a workbook: Excel's rules for names, extensions, passwords, backups.
#include <filesystem>

#include "host/ascii.h"
#include "host/excel_constants.h"
#include "platform/native_path.h"
#include "platform/synced_folders.h"
#include "sim/application.h"
#include "sim/args.h"
#include "sim/excel_errors.h"
#include "sim/sheet.h"
#include "sim/vba_project.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

// Whether the sheet's cells, notes, shapes and tables lie within the limits.
bool Fits(const SheetObject& sheet, SheetLimits limits) {
  if (!sheet.HasCells()) return true;
  auto within = [&](int32_t row, int32_t column) {
    return row <= limits.rows && column <= limits.columns;
  };
  auto used = sheet.UsedRect();
  if (used && !within(used->bottom, used->right)) return false;
  for (const ShapeModel& shape : sheet.model().shapes)
    if (!within(shape.bottom_row, shape.right_column)) return false;
  for (const TableModel& table : sheet.model().tables)
    if (!within(table.bottom_row, table.right_column)) return false;
  return true;
}

// How many characters of a file name's end SaveAs replaces by the default extension: the
// trailing dots of a name that has no extension (a name without a dot, or ending in dots);
// npos when the name has an extension of its own.
std::size_t ExtensionlessEnd(const std::string& name) {
  const std::size_t stem_end = name.find_last_not_of('.');
  const bool trailing_dots = stem_end != std::string::npos && stem_end + 1 < name.size();
  if (!trailing_dots && name.find('.') != std::string::npos) return std::string::npos;
  return name.size() - (stem_end == std::string::npos ? 0 : stem_end + 1);
}

}  // namespace

std::string WorkbookObject::CurrentExtension() const {
  std::size_t dot = name_.find_last_of('.');
  if (full_name_.empty() || dot == std::string::npos || dot + 1 == name_.size()) return ".xls";
  return name_.substr(dot);
}

void WorkbookObject::WriteFile(const std::string& host_file_name, bool backup) const {
  WorkbookModel header = Header();
  std::vector<const SheetModel*> sheets;
  for (const auto& sheet : sheets_) {
    if (const auto& module = sheet->document_module()) {
      sheet->model().code_name = module->name();
      sheet->model().code = module->module().code;
    }
    sheet->model().cells.ResetLastCell();  // saving works out the used range again
    sheets.push_back(&sheet->model());
  }
  std::string backup_name;
  if (backup) {
    auto [folder, name] = SplitHostFileName(host_file_name);
    std::string stem = name.substr(0, name.find_last_of('.'));
    std::string separator = folder.empty() ? "" : host_file_name.substr(folder.size(), 1);
    backup_name = folder + separator + "Backup of " + stem + ".xlk";
  }
  const Instruments::SaveFault& fault = instruments()->save_fault();
  if (fault.content) fault.content(host_file_name, header);
  std::string content = WorkbookFileContent(header, sheets);
  if (fault.bytes) fault.bytes(host_file_name, content);
  WriteFileAtomically(host_file_name, content, backup_name);
}

void WorkbookObject::RefuseReadOnlyTarget(const std::string& host_file_name,
                                          const std::string& name) const {
  std::error_code error;
  // The host's file names are Windows': its own file whatever the letter case.
  const bool own_file = !full_name_.empty() &&
                        (host::SameTextIgnoringCase(host_file_name, full_name_) ||
                         std::filesystem::equivalent(platform::NativeFilePath(host_file_name),
                                                     platform::NativeFilePath(full_name_), error));
  if ((own_file && read_only_) || IsReadOnlyFile(host_file_name))
    ThrowExcelError("Cannot access read-only document '" + name + "'.");
}

void WorkbookObject::SaveAs(const Args& args) {
  std::string file_name = args.Text(0);
  if (platform::IsWebAddress(file_name))
    ThrowExcelError("Microsoft Excel cannot access the file '" + file_name +
                    "'. This Excel reaches no web server.");
  if (args.Has(1)) args.Long(1);
  auto [folder, name] = SplitHostFileName(file_name);
  if (name.empty()) ThrowExcelError("SaveAs method of Workbook class failed");
  if (const std::size_t dots = ExtensionlessEnd(name); dots != std::string::npos) {
    // Without a FileFormat Excel keeps the workbook's own format, so the extension is that of
    // its current file; a workbook never saved gets the default ".xls".
    std::string extension = CurrentExtension();
    name = name.substr(0, name.size() - dots) + extension;
    file_name = file_name.substr(0, file_name.size() - dots) + extension;
  }
  if (folder.empty()) {
    folder = platform::PathText(std::filesystem::current_path());
    file_name = folder + "\\" + name;
  }
  auto app = app_.lock();
  if (auto other = app ? app->FindWorkbook(name) : nullptr; other && other.get() != this)
    ThrowExcelError(
        "You cannot save this workbook with the same name as another open workbook or add-in. "
        "Choose a different name, or close the other workbook or add-in before saving.");
  RefuseReadOnlyTarget(file_name, name);
  SheetLimits limits = LimitsForFileName(name);
  for (const auto& sheet : sheets_)
    if (!Fits(*sheet, limits))
      ThrowExcelError("The workbook holds cells beyond row " + std::to_string(limits.rows) +
                      " or column " + std::to_string(limits.columns) +
                      ", which this file format cannot hold.");
  WorkbookModel saved = header_;
  if (args.Has(2)) header_.open_password = args.Text(2);
  if (args.Has(3)) header_.write_password = args.Text(3);
  if (args.Has(4)) args.Bool(4);
  if (args.Has(5)) header_.create_backup = args.Bool(5);
  if (args.Has(6)) {
    int32_t mode = args.Long(6);
    if (mode != host::xlNoChange && mode != host::xlShared && mode != host::xlExclusive)
      ThrowExcelError("SaveAs method of Workbook class failed");
  }
  std::error_code error;
  if (app && std::filesystem::exists(platform::NativeFilePath(file_name), error))
    app->Alert("A file named '" + file_name +
               "' already exists in this location. Do you want to replace it?");
  try {
    WriteFile(file_name, header_.create_backup);
  } catch (...) {
    header_ = std::move(saved);
    throw;
  }
  name_ = name;
  full_name_ = file_name;
  path_ = folder;
  limits_ = limits;
  read_only_ = false;
}

void WorkbookObject::Save() {
  if (full_name_.empty()) ThrowExcelError("Save method of Workbook class failed");
  RefuseReadOnlyTarget(full_name_, name_);
  WriteFile(full_name_, header_.create_backup);
}

void WorkbookObject::Close(const Args& args) {
  if (args.Has(0) && args.Bool(0)) {
    if (args.Has(1)) {
      host::Variant file[1] = {host::Variant(args.Text(1))};
      SaveAs(Args(file));
    } else {
      Save();
    }
  }
  if (args.Has(2)) args.Bool(2);
  CloseNow();
}

}  // namespace corvane::sim
