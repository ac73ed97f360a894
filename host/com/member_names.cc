#include "host/com/member_names.h"

#include "host/ascii.h"

namespace corvane::host::com {

bool IsMemberName(const wchar_t* given, std::string_view member) {
  if (given == nullptr) return false;
  for (const char letter : member) {
    const wchar_t unit = *given++;
    if (unit == L'\0' || unit > 0x7f) return false;
    if (AsciiLower(static_cast<char>(unit)) != AsciiLower(letter)) return false;
  }
  return *given == L'\0';
}

}  // namespace corvane::host::com
