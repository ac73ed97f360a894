// ComPtr: an owning COM interface pointer (one reference, released on destruction).
#pragma once

#include <objbase.h>

#include <type_traits>
#include <utility>

namespace corvane::host::com {

// Copying adds a reference, moving transfers it. put() releases the current pointer before
// returning the address for an out-parameter; Attach() takes a reference without AddRef;
// Detach() hands the reference to the caller.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to p.
  explicit ComPtr(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  ComPtr(const ComPtr& other) : ComPtr(other.p_) {}
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  // From a pointer to a derived class (an implementation to one of its interfaces).
  template <typename U>
  requires std::is_convertible_v<U*, T*> ComPtr(const ComPtr<U>& other)
      : ComPtr(static_cast<T*>(other.get())) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> ComPtr(ComPtr<U>&& other)
  noexcept : p_(static_cast<T*>(other.Detach())) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes over a reference the caller owns (does not AddRef).
  static ComPtr Attach(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  // Gives the reference to the caller (does not Release).
  T* Detach() { return std::exchange(p_, nullptr); }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Releases the current pointer, then returns its address for an out-parameter.
  T** put() {
    reset();
    return &p_;
  }
  void** put_void() { return reinterpret_cast<void**>(put()); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // QueryInterface for U; empty when the object does not implement it.
  template <typename U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    if (p_ != nullptr) p_->QueryInterface(__uuidof(U), result.put_void());
    return result;
  }
  ComPtr<IUnknown> AsUnknown(REFIID iid) const {
    ComPtr<IUnknown> result;
    if (p_ != nullptr) p_->QueryInterface(iid, result.put_void());
    return result;
  }
  // Copies the pointer into an out-parameter with one more reference.
  void CopyTo(T** out) const {
    *out = p_;
    if (p_ != nullptr) p_->AddRef();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace corvane::host::com
