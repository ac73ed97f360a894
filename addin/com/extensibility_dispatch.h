// ExtensibilityDispatch: the IDispatch of IDTExtensibility2, for hosts that call it late-bound.
#pragma once

#include "addin/com/corvane_ids.h"

namespace corvane::addin::com {

// The add-in designer's type library is not at hand, so the five members are dispatched by
// their fixed ids (OnConnection 1 ... OnBeginShutdown 5) to the derived class's vtable
// members. Positional arguments only; a missing custom array is passed as null.
class ExtensibilityDispatch : public IDTExtensibility2 {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) final;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) final;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) final;
};

}  // namespace corvane::addin::com

__CRT_UUID_DECL(corvane::addin::com::ExtensibilityDispatch, 0xb65ad801, 0xabaf, 0x11d0, 0xbb, 0x8b,
                0x00, 0xa0, 0xc9, 0x0f, 0x27, 0x44)
