// Excel's rules for sheet names and VBA's for component names.
#pragma once

#include <string_view>

namespace corvane::sim {

// 1 to 31 characters, none of \ / ? * [ ] :, not beginning or ending with an apostrophe.
bool IsValidSheetName(std::string_view name);
// A VBA identifier: a letter, then letters, digits or underscores; at most 31 characters.
bool IsValidComponentName(std::string_view name);

}  // namespace corvane::sim
