#include "dialog/version_number.h"

#include <cctype>
#include <charconv>

namespace corvane::dialog {

double LeadingNumber(const std::string& text) {
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;

  // The longest prefix of the form [sign] digits [. digits] [E [sign] digits].
  auto digit = [&](std::size_t i) {
    return i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]));
  };
  std::size_t end = 0;
  if (end < compact.size() && (compact[end] == '+' || compact[end] == '-')) ++end;
  std::size_t mantissa_digits = 0;
  while (digit(end)) ++end, ++mantissa_digits;
  if (end < compact.size() && compact[end] == '.') {
    ++end;
    while (digit(end)) ++end, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return 0.0;
  if (end < compact.size() &&
      (compact[end] == 'E' || compact[end] == 'e' || compact[end] == 'D' || compact[end] == 'd')) {
    std::size_t exponent = end + 1;
    if (exponent < compact.size() && (compact[exponent] == '+' || compact[exponent] == '-'))
      ++exponent;
    if (digit(exponent)) {
      while (digit(exponent)) ++exponent;
      compact[end] = 'e';
      end = exponent;
    }
  }
  // Val reads '.' as the decimal point whatever the locale; so does from_chars.
  std::size_t begin = 0;
  double sign = 1.0;
  if (compact[0] == '+' || compact[0] == '-') {
    sign = compact[0] == '-' ? -1.0 : 1.0;
    begin = 1;
  }
  if (compact[begin] == '.') compact.insert(begin, 1, '0'), ++end;
  double value = 0.0;
  std::from_chars(compact.data() + begin, compact.data() + end, value);
  return sign * value;
}

}  // namespace corvane::dialog
