#include "addin/com/connect_dispatch.h"

namespace corvane::addin::com {

HRESULT ConnectDispatch::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT ConnectDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  info_.CopyTo(info);
  return S_OK;
}

HRESULT ConnectDispatch::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  const HRESULT found = info_->GetIDsOfNames(names, count, ids);
  if (found != DISP_E_UNKNOWNNAME || count == 0 || ids[0] != DISPID_UNKNOWN) return found;
  return RibbonCallbackIds(names, count, ids);
}

HRESULT ConnectDispatch::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO* excep_info, UINT* argument_error) {
  if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (IsRibbonCallbackId(id))
    return InvokeRibbonCallback(ribbon_callbacks(), id, flags, params, result, excep_info,
                                argument_error);
  return info_->Invoke(static_cast<_Connect*>(this), id, flags, params, result, excep_info,
                       argument_error);
}

}  // namespace corvane::addin::com
