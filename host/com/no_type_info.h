// IDispatch's type information members for the objects this module implements without a type
// library: late-bound callers find their members by name through GetIDsOfNames instead.
#pragma once

#include <oaidl.h>

namespace corvane::host::com {

// GetTypeInfoCount: no type information.
inline HRESULT NoTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

// GetTypeInfo: there is none at any index.
inline HRESULT NoTypeInfo(ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  return DISP_E_BADINDEX;
}

}  // namespace corvane::host::com
