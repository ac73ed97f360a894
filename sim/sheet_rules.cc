#include "sim/sheet_rules.h"

namespace corvane::sim {
namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool IsValidSheetName(std::string_view name) {
  if (name.empty() || name.size() > 31) return false;
  if (name.front() == '\'' || name.back() == '\'') return false;
  return name.find_first_of("\\/?*[]:") == std::string_view::npos;
}

bool IsValidComponentName(std::string_view name) {
  if (name.empty() || name.size() > 31 || !IsAsciiLetter(name[0])) return false;
  for (char c : name)
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

}  // namespace corvane::sim
