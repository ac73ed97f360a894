#include "sim/sheet_rules.h"

namespace corvane::sim {
namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

namespace {

// The UTF-16 code units of the character a UTF-8 byte begins, 0 for a continuation byte.
std::size_t UnitsBegunBy(unsigned char byte) {
  if ((byte & 0xC0) == 0x80) return 0;
  return byte >= 0xF0 ? 2 : 1;
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (char c : text) units += UnitsBegunBy(static_cast<unsigned char>(c));
  return units;
}

std::string_view Utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t begun = UnitsBegunBy(static_cast<unsigned char>(text[i]));
    if (begun > 0 && used + begun > units) return text.substr(0, i);
    used += begun;
  }
  return text;
}

bool IsValidSheetName(std::string_view name) {
  if (name.empty() || Utf16Length(name) > kMaxSheetNameUnits) return false;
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
