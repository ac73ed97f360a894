// A package's VBA project after the model changed it: the edit that takes the project as read
// to the modules the workbook has now, applied by the VBA binary library.
#pragma once

#include <span>
#include <string>

#include "sim/ooxml/workbook_package.h"

namespace corvane::sim::ooxml {

// The new xl/vbaProject.bin. Modules that left keep nothing; modules that came back with the
// code they had keep their stored attributes; the rest are stored as their code alone. Throws
// host::AutomationError 1004 when the project cannot be written (a user form whose designer
// did not come back, a damaged project).
std::string RewrittenProject(const WorkbookPart& home,
                             std::span<const WorkbookPart* const> other_homes,
                             const WorkbookModel& header,
                             std::span<const SheetModel* const> sheets);

}  // namespace corvane::sim::ooxml
