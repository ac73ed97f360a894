// Reading a sheet part into the model (cell kinds, formatted rows and cells, code name, header
// and footer pictures) and into its SheetPart (what reaches into its rows).
#pragma once

#include <string>
#include <vector>

#include "sim/ooxml/workbook_package.h"
#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// The texts of a shared-string part, in order.
std::vector<std::string> ReadSharedStrings(const std::string& xml);

// Fills sheet (kind and name already set) and part from the sheet's part; throws PackageRefusal
// when the part is damaged.
void ReadSheetPart(const std::vector<std::string>& shared_strings, SheetModel& sheet,
                   SheetPart& part);

}  // namespace corvane::sim::ooxml
