// Letter case of ASCII text, the way Excel and Automation match names and Windows matches file
// names here: A to Z against a to z, every other byte (UTF-8 included) only against itself, and
// never through the C library's locale.
#pragma once

#include <string>
#include <string_view>

namespace corvane::host {

char AsciiLower(char c);
std::string AsciiLowered(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace corvane::host
