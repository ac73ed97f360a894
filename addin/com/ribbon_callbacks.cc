#include "addin/com/ribbon_callbacks.h"

#include "addin/ribbon.h"
#include "host/com/com_boundary.h"
#include "host/com/member_names.h"

namespace corvane::addin::com {

using host::com::IsMemberName;

DISPID RibbonCallbackId(const wchar_t* name) {
  if (name == nullptr) return DISPID_UNKNOWN;
  if (IsMemberName(name, kRibbonButtonOnAction)) return kRibbonButtonOnActionId;
  if (IsMemberName(name, kRibbonButtonGetImage)) return kRibbonButtonGetImageId;
  return DISPID_UNKNOWN;
}

bool IsRibbonCallbackId(DISPID id) {
  return id == kRibbonButtonOnActionId || id == kRibbonButtonGetImageId;
}

HRESULT RibbonCallbackIds(LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return S_OK;
  ids[0] = RibbonCallbackId(names[0]);
  return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT InvokeRibbonCallback(RibbonCallbacks& callbacks, DISPID id, WORD flags, DISPPARAMS* params,
                             VARIANT* result, EXCEPINFO* excep_info,
                             UINT* argument_error) noexcept {
  if (!IsRibbonCallbackId(id) || (flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  const VARTYPE control = V_VT(&params->rgvarg[0]) & ~VT_BYREF;
  if (control != VT_DISPATCH && control != VT_UNKNOWN) {
    if (argument_error != nullptr) *argument_error = 0;
    return DISP_E_TYPEMISMATCH;
  }
  if (id == kRibbonButtonGetImageId && result == nullptr) return E_POINTER;
  if (result != nullptr) VariantInit(result);
  return host::com::DispatchBoundary(excep_info, [&] {
    if (id == kRibbonButtonOnActionId) {
      callbacks.RibbonButton_OnAction();
      return;
    }
    host::com::ComPtr<IPictureDisp> picture = callbacks.RibbonButton_GetImage();
    V_VT(result) = VT_DISPATCH;
    V_DISPATCH(result) = picture.Detach();
  });
}

}  // namespace corvane::addin::com
