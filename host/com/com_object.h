// ComObject: IUnknown for the COM objects this module implements; MakeCom creates them.
#pragma once

#include <objbase.h>

#include <atomic>
#include <type_traits>
#include <utility>

#include "host/com/com_ptr.h"
#include "host/com/module_count.h"

namespace corvane::host::com {

// Implements IUnknown once for all the listed interfaces: QueryInterface answers IUnknown
// (through the first interface), each listed interface, IDispatch (through the first listed
// interface that derives from it) and whatever QueryOther adds. The object counts towards
// the module's references for its whole life. Objects start with one reference, which
// MakeCom hands to its caller.
template <typename First, typename... Rest>
class ComObject : public First, public Rest... {
 public:
  ComObject() { AddModuleReference(); }
  virtual ~ComObject() { ReleaseModuleReference(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = Find(iid);
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Interfaces reached under another identifier (an event interface answered by IDispatch);
  // returns the interface pointer without adding a reference, or nullptr.
  virtual void* QueryOther(REFIID) { return nullptr; }

 private:
  void* Find(REFIID iid) {
    if (iid == IID_IUnknown) return static_cast<IUnknown*>(static_cast<First*>(this));
    void* found = nullptr;
    auto match = [&]<typename I>() {
      if (found == nullptr && iid == __uuidof(I)) found = static_cast<I*>(this);
    };
    match.template operator()<First>();
    (match.template operator()<Rest>(), ...);
    if (found == nullptr && iid == IID_IDispatch) found = FirstDispatch<First, Rest...>();
    if (found == nullptr) found = QueryOther(iid);
    return found;
  }
  template <typename I, typename... More>
  void* FirstDispatch() {
    if constexpr (std::is_base_of_v<IDispatch, I>)
      return static_cast<IDispatch*>(static_cast<I*>(this));
    else if constexpr (sizeof...(More) > 0)
      return FirstDispatch<More...>();
    else
      return nullptr;
  }

  std::atomic<ULONG> references_{1};
};

// Creates a COM object; the returned pointer holds its first reference.
template <typename T, typename... Args>
ComPtr<T> MakeCom(Args&&... args) {
  return ComPtr<T>::Attach(new T(std::forward<Args>(args)...));
}

}  // namespace corvane::host::com
