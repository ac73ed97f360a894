// UniqueVariant: an owning VARIANT, cleared with VariantClear.
#pragma once

#include <windows.h>

#include <vector>

namespace corvane::host::com {

// Move-only. Receive() clears the current value and returns the address for an [out]
// VARIANT; Release() moves the value into a caller's VARIANT (which must be empty or cleared).
class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&value_); }
  // Takes ownership of value's contents; value is left VT_EMPTY.
  static UniqueVariant Adopt(VARIANT& value) {
    UniqueVariant result;
    result.value_ = value;
    VariantInit(&value);
    return result;
  }
  UniqueVariant(UniqueVariant&& other) noexcept : UniqueVariant() {
    value_ = other.value_;
    VariantInit(&other.value_);
  }
  UniqueVariant& operator=(UniqueVariant&& other) noexcept {
    if (this != &other) {
      VariantClear(&value_);
      value_ = other.value_;
      VariantInit(&other.value_);
    }
    return *this;
  }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  ~UniqueVariant() { VariantClear(&value_); }

  VARIANT* Receive() {
    VariantClear(&value_);
    return &value_;
  }
  void Release(VARIANT* out) {
    *out = value_;
    VariantInit(&value_);
  }
  const VARIANT& get() const { return value_; }
  VARIANT& get() { return value_; }
  VARTYPE vt() const { return V_VT(&value_); }

 private:
  VARIANT value_;
};

// The argument array of a DISPPARAMS: owns its VARIANTs and clears them all on destruction.
class VariantVector {
 public:
  VariantVector() = default;
  VariantVector(const VariantVector&) = delete;
  VariantVector& operator=(const VariantVector&) = delete;
  ~VariantVector() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  void Reserve(size_t count) { values_.reserve(count); }
  // Takes over value's contents.
  void Append(UniqueVariant value) {
    values_.emplace_back();
    value.Release(&values_.back());
  }
  VARIANT* data() { return values_.empty() ? nullptr : values_.data(); }
  VARIANT& operator[](size_t index) { return values_[index]; }
  size_t size() const { return values_.size(); }

 private:
  std::vector<VARIANT> values_;
};

}  // namespace corvane::host::com
