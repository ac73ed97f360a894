// The arguments of a call on a substitute Excel object, converted as Excel's dispatch converts
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "host/dispatch.h"
#include "host/vb_errors.h"

namespace corvane::sim {

// The positional arguments of one call, checked and converted on request. Conversions follow
// the coercion of Excel's dispatch (any numeric type for a number, True for a Boolean, text
// that reads as a number); what cannot be converted fails with 13 "Type mismatch".
class Args {
 public:
  explicit Args(std::span<const host::Variant> values) : values_(values) {}

  std::size_t size() const { return values_.size(); }
  // Given and not left out.
  bool Has(std::size_t index) const;
  const host::Variant& At(std::size_t index) const;  // Missing when beyond the end

  std::string Text(std::size_t index) const;
  int32_t Long(std::size_t index) const;
  double Number(std::size_t index) const;
  bool Bool(std::size_t index) const;
  // An object argument; Nothing is an object too.
  host::Object Object(std::size_t index) const;
  template <typename T>
  std::shared_ptr<T> ObjectOf(std::size_t index) const {
    auto object = std::dynamic_pointer_cast<T>(Object(index));
    if (object == nullptr) throw host::vb::TypeMismatch();
    return object;
  }

 private:
  const host::Variant& Required(std::size_t index) const;
  std::span<const host::Variant> values_;
};

// The new value of a property put, converted with the same coercions as an argument.
inline Args PutValue(const host::Variant& value) {
  return Args(std::span(&value, 1));
}

inline host::Variant ObjectValue(host::Object object) {
  return host::Variant(std::move(object));
}

}  // namespace corvane::sim
