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

// Reads a workbook file without an Application (for checks in tests). Throws
// host::AutomationError 1004 naming the file and what is wrong, as Workbooks.Open does.
WorkbookModel ReadWorkbookFile(const std::string& host_file_name);
// Writes the file as WriteFileAtomically does; throws host::AutomationError 1004 when the file
// cannot be written.
void WriteWorkbookFile(const WorkbookModel& model, const std::string& host_file_name);

}  // namespace corvane::sim
