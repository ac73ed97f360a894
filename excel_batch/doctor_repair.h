// corvane.exe doctor --fix: turns the add-in back on, and nothing else: LoadBehavior 3 in
// Corvane's add-in entries and Corvane's entries taken out of Excel's disabled items.
#pragma once

#include <string>
#include <vector>

namespace corvane::excel_batch {

// What a repair would change, one line each; empty when nothing needs it.
std::vector<std::string> PlannedRepairs();

// Makes those changes; one line for each, saying what changed or why it could not.
std::vector<std::string> Repair();

}  // namespace corvane::excel_batch
