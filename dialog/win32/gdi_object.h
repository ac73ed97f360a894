// Win32 (dialog/win32): a GDI object (brush, font, bitmap) deleted on destruction.
#pragma once

#include <windows.h>

#include <utility>

namespace corvane::dialog::win32 {

// Move-only owner of one HGDIOBJ of type T.
template <typename T>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(T object) : object_(object) {}
  GdiObject(GdiObject&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() {
    if (object_ != nullptr) DeleteObject(object_);
  }

  T get() const { return object_; }

 private:
  T object_ = nullptr;
};

using Brush = GdiObject<HBRUSH>;
using Font = GdiObject<HFONT>;

}  // namespace corvane::dialog::win32
