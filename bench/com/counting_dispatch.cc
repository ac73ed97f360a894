#include "bench/com/counting_dispatch.h"

#include <cwctype>
#include <vector>

#include "host/com/com_object.h"
#include "host/com/unique_bstr.h"

namespace corvane::bench::com {
namespace {

using host::com::ComObject;
using host::com::ComPtr;
using host::com::MakeCom;

// {6E1B2C9A-53D4-4F0B-9A77-2D8E4C61B0F3}: how a proxy knows its own kind among arguments.
constexpr IID kProxyIid = {
    0x6e1b2c9a, 0x53d4, 0x4f0b, {0x9a, 0x77, 0x2d, 0x8e, 0x4c, 0x61, 0xb0, 0xf3}};

std::wstring Folded(const wchar_t* name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(c));
  return folded;
}

class CountingDispatch;
void WrapResult(VARIANT* value, BoundaryCounts& counts);

class CountingEnum final : public ComObject<IEnumVARIANT> {
 public:
  CountingEnum(ComPtr<IEnumVARIANT> inner, BoundaryCounts& counts)
      : inner_(std::move(inner)), counts_(counts) {}
  HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
    ULONG got = 0;
    const HRESULT result = inner_->Next(count, items, &got);
    for (ULONG i = 0; i < got; ++i) WrapResult(&items[i], counts_);
    if (fetched != nullptr) *fetched = got;
    return result;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return inner_->Skip(count); }
  HRESULT STDMETHODCALLTYPE Reset() override { return inner_->Reset(); }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
    ComPtr<IEnumVARIANT> copy;
    const HRESULT result = inner_->Clone(copy.put());
    if (FAILED(result)) return result;
    *out = MakeCom<CountingEnum>(std::move(copy), counts_).Detach();
    return S_OK;
  }

 private:
  ComPtr<IEnumVARIANT> inner_;
  BoundaryCounts& counts_;
};

class CountingDispatch final : public ComObject<IDispatch> {
 public:
  CountingDispatch(ComPtr<IDispatch> inner, BoundaryCounts& counts)
      : inner_(std::move(inner)), counts_(counts) {}

  // The host's object behind a proxy; nullptr for anything else. Does not AddRef.
  static IDispatch* InnerOf(IDispatch* dispatch) {
    void* proxy = nullptr;
    if (dispatch == nullptr || FAILED(dispatch->QueryInterface(kProxyIid, &proxy))) return nullptr;
    auto* self = static_cast<CountingDispatch*>(static_cast<IDispatch*>(proxy));
    IDispatch* inner = self->inner_.get();
    self->Release();
    return inner;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return inner_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    ++counts_.get_ids_calls;
    const std::wstring type = TypeName();
    for (UINT i = 0; i < count; ++i) {
      counts_.names.insert(Folded(names[i]));
      counts_.typed_names.insert(type + L"." + Folded(names[i]));
    }
    return inner_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) override {
    ++counts_.invokes;
    // The host gets its own objects back: proxies among the arguments are replaced in a
    // copy that borrows every value (nothing in it is cleared).
    DISPPARAMS forwarded = params != nullptr ? *params : DISPPARAMS{};
    std::vector<VARIANT> args;
    if (params != nullptr && params->cArgs > 0) {
      args.assign(params->rgvarg, params->rgvarg + params->cArgs);
      for (VARIANT& arg : args)
        if (V_VT(&arg) == VT_DISPATCH)
          if (IDispatch* inner = InnerOf(V_DISPATCH(&arg))) V_DISPATCH(&arg) = inner;
      forwarded.rgvarg = args.data();
    }
    const HRESULT outcome =
        inner_->Invoke(id, iid, locale, flags, &forwarded, result, excep_info, argument_error);
    if (SUCCEEDED(outcome) && result != nullptr) WrapResult(result, counts_);
    return outcome;
  }

 protected:
  void* QueryOther(REFIID iid) override {
    return iid == kProxyIid ? static_cast<IDispatch*>(this) : nullptr;
  }

 private:
  std::wstring TypeName() {
    ComPtr<ITypeInfo> info;
    UINT count = 0;
    if (FAILED(inner_->GetTypeInfoCount(&count)) || count == 0 ||
        FAILED(inner_->GetTypeInfo(0, 1033, info.put())) || !info)
      return L"?";
    host::com::UniqueBstr name;
    if (FAILED(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
      return L"?";
    return name.get() != nullptr ? std::wstring(name.get()) : L"?";
  }

  ComPtr<IDispatch> inner_;
  BoundaryCounts& counts_;
};

// Replaces an object in value by its proxy (an enumerator by a counting enumerator).
void WrapResult(VARIANT* value, BoundaryCounts& counts) {
  const VARTYPE type = V_VT(value);
  if (type != VT_DISPATCH && type != VT_UNKNOWN) return;
  IUnknown* unknown = V_UNKNOWN(value);
  if (unknown == nullptr) return;
  ComPtr<IEnumVARIANT> items;
  if (SUCCEEDED(unknown->QueryInterface(IID_IEnumVARIANT, items.put_void())) && items) {
    V_UNKNOWN(value) = MakeCom<CountingEnum>(std::move(items), counts).Detach();
    V_VT(value) = VT_UNKNOWN;
    unknown->Release();
    return;
  }
  if (type != VT_DISPATCH) return;
  auto host = ComPtr<IDispatch>::Attach(V_DISPATCH(value));
  V_DISPATCH(value) = MakeCom<CountingDispatch>(std::move(host), counts).Detach();
}

}  // namespace

ComPtr<IDispatch> CountCalls(ComPtr<IDispatch> host, BoundaryCounts& counts) {
  return MakeCom<CountingDispatch>(std::move(host), counts);
}

}  // namespace corvane::bench::com
