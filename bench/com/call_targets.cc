#include "bench/com/call_targets.h"

#include <algorithm>

#include "host/automation_error.h"
#include "host/com/com_object.h"
#include "host/com/member_names.h"
#include "host/com/no_type_info.h"

namespace corvane::bench::com {
namespace {

constexpr DISPID kValueId = 1;
constexpr DISPID kMaxId = 2;

class FixedDispatch final : public host::com::ComObject<IDispatch> {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return host::com::NoTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    return host::com::NoTypeInfo(info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = i == 0 && host::com::IsMemberName(names[0], "Value") ? kValueId
               : i == 0 && host::com::IsMemberName(names[0], "Max") ? kMaxId
                                                                    : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (result == nullptr) return S_OK;
    V_VT(result) = VT_I4;
    if (id == kValueId) {
      V_I4(result) = 42;
      return S_OK;
    }
    if (id == kMaxId && params->cArgs == 2 && V_VT(&params->rgvarg[0]) == VT_I4 &&
        V_VT(&params->rgvarg[1]) == VT_I4) {
      V_I4(result) = std::max(V_I4(&params->rgvarg[0]), V_I4(&params->rgvarg[1]));
      return S_OK;
    }
    V_VT(result) = VT_EMPTY;
    return DISP_E_MEMBERNOTFOUND;
  }
};

class ValueObject final : public host::Dispatch {
 public:
  host::Variant Invoke(std::string_view member, host::InvokeKind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument>) override {
    if (member == "Value") return 42;
    if (member == "Max" && args.size() == 2) return std::max(args[0].ToLong(), args[1].ToLong());
    throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
  }
  std::vector<host::Variant> Enumerate() override { return {}; }
  std::string TypeName() override { return "Target"; }
};

}  // namespace

host::com::ComPtr<IDispatch> MakeFixedDispatch() {
  return host::com::MakeCom<FixedDispatch>();
}

host::Object MakeValueObject() {
  return std::make_shared<ValueObject>();
}

}  // namespace corvane::bench::com
