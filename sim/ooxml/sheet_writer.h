// The XML of a sheet part as the model now has it: the part as read with only the changed
// pieces rewritten (cleared cells, deleted rows, the dimension, the code name), or a new part
// for a sheet that has none.
#pragma once

#include <optional>
#include <string>

#include "sim/ooxml/workbook_package.h"
#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// nullopt when the part as read is still right.
std::optional<std::string> RewrittenSheet(const SheetPart& part, const SheetModel& sheet,
                                          bool write_code_name);

// A worksheet part for a sheet made in the substitute Excel: its cells as inline values.
std::string NewWorksheet(const SheetModel& sheet);

}  // namespace corvane::sim::ooxml
