// Reading a SpreadsheetML package into the model, after the checks that refuse what the
// substitute Excel cannot carry safely.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// Throws PackageRefusal with the reason in a user's words.
WorkbookModel ReadPackageWorkbook(const std::string& bytes);

// What tells one state of a project from another: each module's name, type, code and compiled
// cache, in a fixed order.
std::vector<std::string> ProjectSignature(const WorkbookModel& header,
                                          std::span<const SheetModel* const> sheets);

}  // namespace corvane::sim::ooxml
