#include "host/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "host/vb_errors.h"

namespace corvane::host {
namespace {

[[noreturn]] void ThrowTypeMismatch() {
  throw vb::TypeMismatch();
}

// VB rounds to the nearest integer with ties to even when it converts to a whole number.
double RoundHalfEven(double value) {
  return std::nearbyint(value);
}

bool ParseNumber(const std::string& text, double& out) {
  std::size_t begin = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

}  // namespace

bool Variant::IsMissing() const {
  const Error* error = As<Error>();
  return error != nullptr && error->scode == kDispEParamNotFound;
}

bool Variant::IsNothing() const {
  if (IsEmpty()) return true;
  const Object* object = As<Object>();
  return object != nullptr && *object == nullptr;
}

bool Variant::ToBool() const {
  switch (Type()) {
    case VarType::kEmpty:
      return false;
    case VarType::kBoolean:
      return *As<bool>();
    case VarType::kInteger:
      return *As<int16_t>() != 0;
    case VarType::kLong:
      return *As<int32_t>() != 0;
    case VarType::kDouble:
      return *As<double>() != 0.0;
    case VarType::kText: {
      const std::string& text = *As<std::string>();
      if (text == "True" || text == "true" || text == "TRUE") return true;
      if (text == "False" || text == "false" || text == "FALSE") return false;
      double number = 0;
      if (ParseNumber(text, number)) return number != 0.0;
      ThrowTypeMismatch();
    }
    default:
      ThrowTypeMismatch();
  }
}

int32_t Variant::ToLong() const {
  double number = ToDouble();
  double rounded = RoundHalfEven(number);
  if (!(rounded >= std::numeric_limits<int32_t>::min() &&
        rounded <= std::numeric_limits<int32_t>::max())) {
    throw vb::Overflow();
  }
  return static_cast<int32_t>(rounded);
}

int16_t Variant::ToInteger() const {
  int32_t number = ToLong();
  if (number < std::numeric_limits<int16_t>::min() || number > std::numeric_limits<int16_t>::max())
    throw vb::Overflow();
  return static_cast<int16_t>(number);
}

double Variant::ToDouble() const {
  switch (Type()) {
    case VarType::kEmpty:
      return 0.0;
    case VarType::kBoolean:
      return *As<bool>() ? -1.0 : 0.0;
    case VarType::kInteger:
      return *As<int16_t>();
    case VarType::kLong:
      return *As<int32_t>();
    case VarType::kDouble:
      return *As<double>();
    case VarType::kText: {
      double number = 0;
      if (ParseNumber(*As<std::string>(), number)) return number;
      ThrowTypeMismatch();
    }
    default:
      ThrowTypeMismatch();
  }
}

std::string Variant::ToText() const {
  switch (Type()) {
    case VarType::kEmpty:
      return "";
    case VarType::kBoolean:
      return *As<bool>() ? "True" : "False";
    case VarType::kInteger:
      return std::to_string(*As<int16_t>());
    case VarType::kLong:
      return std::to_string(*As<int32_t>());
    case VarType::kDouble:
      return DoubleToText(*As<double>());
    case VarType::kText:
      return *As<std::string>();
    case VarType::kError:
      return "Error " + std::to_string(ErrNumberFromHresult(As<Error>()->scode));
    default:
      ThrowTypeMismatch();
  }
}

Object Variant::ToObject() const {
  if (IsEmpty()) return nullptr;
  const Object* object = As<Object>();
  if (object == nullptr) throw vb::ObjectRequired();
  return *object;
}

std::string DoubleToText(double value, char decimal_separator) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Inf" : "-Inf");
  if (value == 0.0) return "0";
  // Round to 15 significant digits first, then decide between fixed and exponent form.
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.14e", value);
  int exponent = std::atoi(std::strchr(digits, 'e') + 1);
  std::string text;
  if (exponent >= 15 || exponent < -15) {
    std::string mantissa(digits, std::strchr(digits, 'e'));
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    char exponent_text[16];
    std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    text = mantissa + exponent_text;
  } else {
    int decimals = std::max(0, 14 - exponent);
    char fixed[64];
    std::snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
    text = fixed;
    if (text.find('.') != std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
  }
  for (char& c : text)
    if (c == '.') c = decimal_separator;
  return text;
}

}  // namespace corvane::host
