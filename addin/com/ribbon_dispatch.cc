#include "addin/com/ribbon_dispatch.h"

#include "host/com/member_names.h"
#include "host/com/no_type_info.h"
#include "host/com/unique_bstr.h"
#include "host/com/unique_variant.h"

namespace corvane::addin::com {

namespace {
constexpr DISPID kGetCustomUiId = 1;
}

HRESULT RibbonDispatch::GetTypeInfoCount(UINT* count) {
  return host::com::NoTypeInfoCount(count);
}

HRESULT RibbonDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  return host::com::NoTypeInfo(info);
}

HRESULT RibbonDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (count > 0 && host::com::IsMemberName(names[0], "GetCustomUI")) {
    ids[0] = kGetCustomUiId;
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  return RibbonCallbackIds(names, count, ids);
}

HRESULT RibbonDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* excep_info, UINT* argument_error) {
  if (IsRibbonCallbackId(id))
    return InvokeRibbonCallback(ribbon_callbacks(), id, flags, params, result, excep_info,
                                argument_error);
  if (id != kGetCustomUiId || (flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
  host::com::UniqueVariant ribbon_id;
  if (FAILED(VariantChangeType(ribbon_id.Receive(), &params->rgvarg[0], 0, VT_BSTR))) {
    if (argument_error != nullptr) *argument_error = 0;
    return DISP_E_TYPEMISMATCH;
  }
  host::com::UniqueBstr xml;
  const HRESULT got = GetCustomUI(V_BSTR(&ribbon_id.get()), xml.put());
  if (FAILED(got)) return got;
  if (result != nullptr) {
    VariantInit(result);
    V_VT(result) = VT_BSTR;
    V_BSTR(result) = xml.Release();
  }
  return S_OK;
}

}  // namespace corvane::addin::com
