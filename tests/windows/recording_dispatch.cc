#include "recording_dispatch.h"

#include <cwctype>

#include "host/com/type_name_info.h"

namespace corvane::test_support {

std::wstring RecordingDispatch::Fold(std::wstring name) {
  for (wchar_t& c : name) c = static_cast<wchar_t>(std::towlower(c));
  return name;
}

HRESULT RecordingDispatch::GetTypeInfoCount(UINT* count) {
  *count = type_name_ ? 1 : 0;
  return S_OK;
}

HRESULT RecordingDispatch::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  *info = nullptr;
  if (!type_name_ || index != 0) return DISP_E_BADINDEX;
  *info = host::com::MakeCom<host::com::TypeNameInfo>(*type_name_).Detach();
  return S_OK;
}

HRESULT RecordingDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID locale,
                                         DISPID* ids) {
  Lookup lookup{{}, locale};
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    lookup.names.emplace_back(names[i]);
    auto found = ids_.find(Fold(names[i]));
    ids[i] = found == ids_.end() ? DISPID_UNKNOWN : found->second;
    if (found == ids_.end()) result = DISP_E_UNKNOWNNAME;
  }
  lookups_.push_back(std::move(lookup));
  return result;
}

HRESULT RecordingDispatch::Invoke(DISPID id, REFIID, LCID locale, WORD flags, DISPPARAMS* params,
                                  VARIANT* result, EXCEPINFO* excep_info, UINT*) {
  Call call{id, flags, locale, {}, {}, result != nullptr};
  for (UINT i = 0; i < params->cArgs; ++i) {
    host::com::UniqueVariant copy;
    VariantCopy(copy.Receive(), &params->rgvarg[i]);
    call.rgvarg.push_back(std::move(copy));
  }
  for (UINT i = 0; i < params->cNamedArgs; ++i) call.named.push_back(params->rgdispidNamedArgs[i]);
  calls_.push_back(std::move(call));
  if (result != nullptr) VariantInit(result);
  return respond_ ? respond_(calls_.back(), result, excep_info) : S_OK;
}

host::com::UniqueVariant TextVariant(const wchar_t* text) {
  host::com::UniqueVariant value;
  V_VT(value.Receive()) = VT_BSTR;
  V_BSTR(&value.get()) = SysAllocString(text);
  return value;
}

std::wstring TextOf(const VARIANT& value) {
  if (V_VT(&value) != VT_BSTR || V_BSTR(&value) == nullptr) return {};
  return std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value)));
}

}  // namespace corvane::test_support
