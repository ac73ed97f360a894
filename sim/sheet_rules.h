// Excel's rules for sheet names and VBA's for component names.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane::sim {

// 1 to 31 characters as Excel counts them (UTF-16 code units: a letter beyond the Basic
// Multilingual Plane counts 2), none of \ / ? * [ ] :, not beginning or ending with an
// apostrophe.
bool IsValidSheetName(std::string_view name);
inline constexpr std::size_t kMaxSheetNameUnits = 31;
// The UTF-16 code units of UTF-8 text.
std::size_t Utf16Length(std::string_view text);
// The longest start of text of at most units UTF-16 code units, never cutting a character.
std::string_view Utf16Prefix(std::string_view text, std::size_t units);
// A VBA identifier: a letter, then letters, digits or underscores; at most 31 characters.
bool IsValidComponentName(std::string_view name);

}  // namespace corvane::sim
