// Writing a workbook read from a package: a new package assembled from the parts of the
// packages its sheets came from, every part the model did not change carried as it was.
#pragma once

#include <span>
#include <string>

#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// The package's bytes. header.package is the workbook's own; sheets are the workbook's sheets
// in order, each with its part (read from this or another package) or none (made since).
// Throws host::AutomationError 1004 for what the package cannot take.
std::string WritePackageWorkbook(const WorkbookModel& header,
                                 std::span<const SheetModel* const> sheets);

}  // namespace corvane::sim::ooxml
