// The automation value model: what crosses between the add-in and its host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace corvane::host {

class Dispatch;

// A counted handle to a host object; an empty handle is Visual Basic's Nothing.
using Object = std::shared_ptr<Dispatch>;

enum class VarType { kEmpty, kNull, kBoolean, kInteger, kLong, kDouble, kText, kObject, kError };

// A VARIANT of the types the add-in meets. Text is UTF-8. Booleans are stored as bool and
// become VARIANT_TRUE (-1) at the COM boundary; an error value with DISP_E_PARAMNOTFOUND is
// the "missing argument" marker. Conversions follow Visual Basic's CBool, CLng, CDbl and
// CStr (locale 1033) and throw AutomationError 13 "Type mismatch" where VB would.
class Variant {
 public:
  struct Null {
    bool operator==(const Null&) const = default;
  };
  struct Error {
    uint32_t scode;
    bool operator==(const Error&) const = default;
  };

  Variant() = default;
  Variant(bool value) : value_(value) {}
  Variant(int16_t value) : value_(value) {}
  Variant(int32_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(Object value) : value_(std::move(value)) {}
  Variant(Null value) : value_(value) {}
  Variant(Error value) : value_(value) {}

  static Variant Missing() { return Variant(Error{0x80020004u}); }

  VarType Type() const { return static_cast<VarType>(value_.index()); }
  bool IsEmpty() const { return Type() == VarType::kEmpty; }
  bool IsMissing() const;
  bool IsObject() const { return Type() == VarType::kObject; }
  // An object variant holding Nothing, or no value at all.
  bool IsNothing() const;

  bool ToBool() const;
  int16_t ToInteger() const;
  int32_t ToLong() const;
  double ToDouble() const;
  std::string ToText() const;
  // The object of an object variant (possibly Nothing); Empty gives Nothing too.
  Object ToObject() const;

  // Direct access for code that must see the stored type (the COM bridge, the host).
  template <typename T>
  const T* As() const {
    return std::get_if<T>(&value_);
  }

  bool operator==(const Variant& other) const = default;

 private:
  std::variant<std::monostate, Null, bool, int16_t, int32_t, double, std::string, Object, Error>
      value_;
};

// The text Visual Basic's CStr gives a double at locale 1033: up to 15 significant digits,
// no trailing zeros, no decimal point for a whole value, exponent form outside 1e-15..1e15.
std::string DoubleToText(double value, char decimal_separator = '.');

}  // namespace corvane::host
