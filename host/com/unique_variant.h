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
// Up to kInline arguments live in the object itself, so an ordinary call allocates nothing.
class VariantVector {
 public:
  static constexpr size_t kInline = 8;

  VariantVector() = default;
  VariantVector(const VariantVector&) = delete;
  VariantVector& operator=(const VariantVector&) = delete;
  ~VariantVector() {
    VARIANT* values = data();
    for (size_t i = 0; i < size_; ++i) VariantClear(&values[i]);
  }
  void Reserve(size_t count) {
    if (count > kInline) heap_.reserve(count);
  }
  // Takes over value's contents.
  void Append(UniqueVariant value) {
    if (!on_heap_ && size_ == kInline) {
      // VARIANTs move bitwise: the inline copies are left behind without being cleared.
      heap_.assign(inline_, inline_ + size_);
      on_heap_ = true;
    }
    VARIANT* slot = nullptr;
    if (on_heap_) {
      heap_.emplace_back();
      slot = &heap_.back();
    } else {
      slot = &inline_[size_];
    }
    value.Release(slot);
    ++size_;
  }
  VARIANT* data() {
    if (size_ == 0) return nullptr;
    return on_heap_ ? heap_.data() : inline_;
  }
  VARIANT& operator[](size_t index) { return data()[index]; }
  size_t size() const { return size_; }

 private:
  VARIANT inline_[kInline] = {};
  std::vector<VARIANT> heap_;
  bool on_heap_ = false;
  size_t size_ = 0;
};

}  // namespace corvane::host::com
