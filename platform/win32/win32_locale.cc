// Win32 (platform/win32): the decimal separator of the user's locale.
#include <windows.h>

#include <iterator>

#include "platform/locale.h"

namespace corvane::platform {

char UserDecimalSeparator() {
  wchar_t separator[8] = {};
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                     static_cast<int>(std::size(separator)));
  // A separator the core's char cannot carry (longer, or outside ASCII) falls back to '.'.
  if (length != 2 || separator[0] == L'\0' || separator[0] > 0x7F) return '.';
  return static_cast<char>(separator[0]);
}

}  // namespace corvane::platform
