// The workbook file format (JSON, described in docs/workbook-format.md): parsing and writing.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/atomic_save.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

// A file that is not a well-formed workbook file; what() says what is wrong and where (a byte
// offset for a syntax error, the field's path otherwise: sheets[1].cells.B7).
class WorkbookFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that would make the sim hold or write far more than it carries: what() says what
// and where. Formatting and compiled code are the parts a few bytes of a file can claim
// without carrying them; everything else a file holds, it carries.
class WorkbookTooLargeError : public WorkbookFormatError {
 public:
  using WorkbookFormatError::WorkbookFormatError;
};

// What one file may claim in all, over all its sheets and modules: formatted row records (a
// formatted row counts once per column span, as the file records it; one sheet formatted over
// all 1,048,576 rows, or 16 ".xls" sheets over all 65,536), and bytes of compiled code.
inline constexpr int64_t kMaxFormatRecordsPerFile = int64_t{1} << 20;
inline constexpr int64_t kMaxCompiledBytesPerFile = int64_t{64} << 20;

// The row and column limits a file must respect: Excel's compatibility mode for ".xls".
struct SheetLimits {
  int32_t rows = kMaxRows;
  int32_t columns = kMaxColumns;
};
SheetLimits LimitsForFileName(const std::string& host_file_name);

WorkbookModel ParseWorkbookJson(std::string_view json, SheetLimits limits = {});

// The file text of a workbook whose sheets are given apart (the live workbook keeps each sheet
// in its own object); model.sheets is ignored.
std::string WorkbookJson(const WorkbookModel& model, std::span<const SheetModel* const> sheets);
std::string WorkbookJson(const WorkbookModel& model);

// The file formats, told apart by content, never by extension: a ZIP package is SpreadsheetML
// (.xlsx, .xlsm, .xltx, .xltm); a compound file is an Excel 97-2003 or an encrypted workbook,
// which is refused; anything else is read as the JSON format.
enum class FileFormat { kJson, kPackage, kCompoundFile };
FileFormat FileFormatOf(std::string_view content);

// The bytes of the file: in the format the workbook was read in (a package when model.package
// is set); model.sheets is ignored.
std::string WorkbookFileContent(const WorkbookModel& model,
                                std::span<const SheetModel* const> sheets);

// Reads a workbook file without an Application (for checks in tests). Throws
// host::AutomationError 1004 naming the file and what is wrong, as Workbooks.Open does.
WorkbookModel ReadWorkbookFile(const std::string& host_file_name);
// Writes the file as WriteFileAtomically does; throws host::AutomationError 1004 when the file
// cannot be written.
void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name);

}  // namespace corvane::sim
