// Win32 basics (winapi): one move-only owner for every kind of Win32 handle.
#pragma once

#include <utility>

namespace corvane::winapi {

// Owns one handle of type Handle (null for none) and gives it to Close{}(handle) on
// destruction. Moving leaves the source empty; assigning swaps, so the handle given up is
// released with the source. A handle type names its Close as a small function object, as
// the closing functions are imported from system DLLs and cannot be template arguments.
template <typename Handle, typename Close>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() {
    if (handle_ != nullptr) Close{}(handle_);
  }

  Handle get() const { return handle_; }
  // Gives the handle to a new owner (an object that closes it itself).
  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

}  // namespace corvane::winapi
