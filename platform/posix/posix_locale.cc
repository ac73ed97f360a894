// POSIX: the decimal separator of the user's LC_NUMERIC locale.
#include <clocale>
#include <string>

#include "platform/locale.h"

namespace corvane::platform {

char UserDecimalSeparator() {
  // Query the user's locale without disturbing the process's own C locale.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous != nullptr ? previous : "C";
  char separator = '.';
  if (std::setlocale(LC_NUMERIC, "") != nullptr) {
    const std::lconv* conventions = std::localeconv();
    if (conventions != nullptr && conventions->decimal_point != nullptr &&
        conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0')
      separator = conventions->decimal_point[0];
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
  return separator;
}

}  // namespace corvane::platform
