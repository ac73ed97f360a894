#include "addin/com/extensibility_dispatch.h"

#include <string_view>

#include "host/com/member_names.h"
#include "host/com/no_type_info.h"
#include "host/com/unique_variant.h"

namespace corvane::addin::com {
namespace {

using host::com::UniqueVariant;

struct Member {
  std::string_view name;
  DISPID id;
  UINT arguments;
};

constexpr Member kMembers[] = {
    {"OnConnection", 1, 4},      {"OnDisconnection", 2, 2}, {"OnAddInsUpdate", 3, 1},
    {"OnStartupComplete", 4, 1}, {"OnBeginShutdown", 5, 1},
};

const Member* MemberWithId(DISPID id) {
  for (const Member& member : kMembers)
    if (member.id == id) return &member;
  return nullptr;
}

// Argument n (natural order) of params.
VARIANT& Argument(DISPPARAMS* params, UINT n) {
  return params->rgvarg[params->cArgs - 1 - n];
}

// Converts argument n to type; the converted value is owned by holder.
HRESULT Coerce(DISPPARAMS* params, UINT n, VARTYPE type, UniqueVariant& holder, UINT* bad) {
  const HRESULT result = VariantChangeType(holder.Receive(), &Argument(params, n), 0, type);
  if (FAILED(result) && bad != nullptr) *bad = n;
  return FAILED(result) ? DISP_E_TYPEMISMATCH : S_OK;
}

// The custom array argument: SAFEARRAY(VARIANT), by reference or by value; null if missing.
SAFEARRAY* CustomArray(DISPPARAMS* params, UINT n) {
  VARIANT& value = Argument(params, n);
  if (V_VT(&value) == (VT_ARRAY | VT_VARIANT | VT_BYREF)) return *V_ARRAYREF(&value);
  if (V_VT(&value) == (VT_ARRAY | VT_VARIANT)) return V_ARRAY(&value);
  return nullptr;
}

}  // namespace

HRESULT ExtensibilityDispatch::GetTypeInfoCount(UINT* count) {
  return host::com::NoTypeInfoCount(count);
}

HRESULT ExtensibilityDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  return host::com::NoTypeInfo(info);
}

HRESULT ExtensibilityDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                             DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT result = S_OK;
  for (UINT i = 0; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    if (i == 0)
      for (const Member& member : kMembers)
        if (host::com::IsMemberName(names[0], member.name)) ids[0] = member.id;
    if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT ExtensibilityDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                      VARIANT* result, EXCEPINFO*, UINT* argument_error) {
  const Member* member = MemberWithId(id);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (params == nullptr) return E_INVALIDARG;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != member->arguments && params->cArgs + 1 != member->arguments)
    return DISP_E_BADPARAMCOUNT;
  if (result != nullptr) VariantInit(result);
  SAFEARRAY* custom =
      params->cArgs == member->arguments ? CustomArray(params, member->arguments - 1) : nullptr;

  UniqueVariant first, second, third;
  HRESULT coerced = S_OK;
  switch (id) {
    case 1:
      if (FAILED(coerced = Coerce(params, 0, VT_DISPATCH, first, argument_error)) ||
          FAILED(coerced = Coerce(params, 1, VT_I4, second, argument_error)) ||
          FAILED(coerced = Coerce(params, 2, VT_DISPATCH, third, argument_error)))
        return coerced;
      return OnConnection(V_DISPATCH(&first.get()),
                          static_cast<ext_ConnectMode>(V_I4(&second.get())),
                          V_DISPATCH(&third.get()), &custom);
    case 2:
      if (FAILED(coerced = Coerce(params, 0, VT_I4, first, argument_error))) return coerced;
      return OnDisconnection(static_cast<ext_DisconnectMode>(V_I4(&first.get())), &custom);
    case 3:
      return OnAddInsUpdate(&custom);
    case 4:
      return OnStartupComplete(&custom);
    default:
      return OnBeginShutdown(&custom);
  }
}

}  // namespace corvane::addin::com
