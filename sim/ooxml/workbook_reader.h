// Reading a SpreadsheetML package into the model, after the checks that refuse what the
// substitute Excel cannot carry safely.
#pragma once

#include <string>

#include "sim/workbook_model.h"

namespace corvane::sim::ooxml {

// Throws PackageRefusal with the reason in a user's words.
WorkbookModel ReadPackageWorkbook(const std::string& bytes);

}  // namespace corvane::sim::ooxml
