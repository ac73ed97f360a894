#include "host/com/com_dispatch.h"

#include <string>

#include "host/automation_error.h"
#include "host/com/com_event_sink.h"
#include "host/com/com_object.h"
#include "host/com/dispatch_failure.h"
#include "host/com/event_interfaces.h"
#include "host/com/hresult_text.h"
#include "host/com/unique_bstr.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "host/vb_errors.h"
#include "winapi/utf16.h"

namespace corvane::host::com {
namespace {

constexpr LCID kLocale = 1033;

[[noreturn]] void Fail(HRESULT result) {
  throw AutomationError::FromHresult(static_cast<uint32_t>(result), DescribeHresult(result));
}

// As Visual Basic's late binding sends them: a value it uses, read or call, asks for a
// method or a property at once (a parameterless property given arguments then passes them
// to its result's default member); a call for its effect alone is a method and wants no
// result; puts are puts.
WORD FlagsOf(InvokeKind kind) {
  switch (kind) {
    case InvokeKind::kMethod:
      return DISPATCH_METHOD;
    case InvokeKind::kGet:
    case InvokeKind::kMethodOrGet:
      return DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    case InvokeKind::kPut:
      return DISPATCH_PROPERTYPUT;
    case InvokeKind::kPutRef:
      return DISPATCH_PROPERTYPUTREF;
  }
  return DISPATCH_METHOD;
}

std::string NameOf(ITypeInfo* info) {
  UniqueBstr name;
  if (FAILED(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr)))
    return {};
  return name.ToUtf8();
}

// The identifier of the interface the object's type information describes.
std::optional<IID> InterfaceOf(IDispatch* dispatch) {
  ComPtr<ITypeInfo> info;
  UINT count = 0;
  if (FAILED(dispatch->GetTypeInfoCount(&count)) || count == 0) return std::nullopt;
  if (FAILED(dispatch->GetTypeInfo(0, kLocale, info.put())) || !info) return std::nullopt;
  TYPEATTR* attributes = nullptr;
  if (FAILED(info->GetTypeAttr(&attributes)) || attributes == nullptr) return std::nullopt;
  const IID id = attributes->guid;
  info->ReleaseTypeAttr(attributes);
  if (id == IID_NULL) return std::nullopt;
  return id;
}

}  // namespace

ComDispatch::ComDispatch(ComPtr<IDispatch> dispatch) : dispatch_(std::move(dispatch)) {
  if (std::optional<IID> id = InterfaceOf(dispatch_.get())) {
    interface_id_ = *id;
    cache_ = &DispidCache::Shared();
  } else {
    own_cache_ = std::make_unique<DispidCache>();
    cache_ = own_cache_.get();
  }
}

Object ComDispatch::Wrap(ComPtr<IDispatch> dispatch) {
  if (!dispatch) return nullptr;
  return std::make_shared<ComDispatch>(std::move(dispatch));
}

DISPID ComDispatch::MemberId(std::string_view member) {
  if (auto id = cache_->Find(interface_id_, member)) return *id;
  return Ids(member, {})[0];
}

std::vector<DISPID> ComDispatch::Ids(std::string_view member,
                                     std::span<const NamedArgument> named) {
  std::vector<DISPID> ids;
  ids.reserve(1 + named.size());
  if (auto id = cache_->Find(interface_id_, member)) ids.push_back(*id);
  for (const NamedArgument& argument : named) {
    auto id = cache_->Find(interface_id_, DispidCache::ArgumentKey(member, argument.name));
    if (!id) break;
    ids.push_back(*id);
  }
  if (ids.size() == 1 + named.size()) return ids;

  std::vector<std::wstring> names;
  names.reserve(1 + named.size());
  names.push_back(winapi::Utf8ToUtf16(member));
  for (const NamedArgument& argument : named) names.push_back(winapi::Utf8ToUtf16(argument.name));
  std::vector<LPOLESTR> pointers;
  for (std::wstring& name : names) pointers.push_back(name.data());
  ids.assign(names.size(), DISPID_UNKNOWN);
  const HRESULT result = dispatch_->GetIDsOfNames(
      IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()), kLocale, ids.data());
  if (FAILED(result)) Fail(result);
  cache_->Store(interface_id_, member, ids[0]);
  for (size_t i = 0; i < named.size(); ++i)
    cache_->Store(interface_id_, DispidCache::ArgumentKey(member, named[i].name), ids[i + 1]);
  return ids;
}

Variant ComDispatch::Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> args,
                            std::span<const NamedArgument> named) {
  const bool put = kind == InvokeKind::kPut || kind == InvokeKind::kPutRef;
  if (put && args.empty()) Fail(DISP_E_BADPARAMCOUNT);
  // Most calls name no argument: their one DISPID needs no list.
  const std::vector<DISPID> ids = named.empty() ? std::vector<DISPID>() : Ids(member, named);
  const DISPID member_id = named.empty() ? MemberId(member) : ids[0];

  // rgvarg holds the named arguments first (the new value of a put is the named argument
  // DISPID_PROPERTYPUT), then the positional ones from last to first.
  VariantVector argv;
  argv.Reserve(args.size() + named.size());
  std::vector<DISPID> named_ids;
  if (put) {
    argv.Append(ToComVariant(args.back()));
    named_ids.push_back(DISPID_PROPERTYPUT);
  }
  for (size_t i = 0; i < named.size(); ++i) {
    argv.Append(ToComVariant(named[i].value));
    named_ids.push_back(ids[i + 1]);
  }
  const size_t positional = args.size() - (put ? 1 : 0);
  for (size_t i = positional; i > 0; --i) argv.Append(ToComVariant(args[i - 1]));

  DISPPARAMS params = {argv.data(), named_ids.empty() ? nullptr : named_ids.data(),
                       static_cast<UINT>(argv.size()), static_cast<UINT>(named_ids.size())};
  UniqueVariant result;
  EXCEPINFO excep_info = {};
  UINT argument_error = 0;
  const bool wants_result = !put && kind != InvokeKind::kMethod;
  const HRESULT outcome =
      dispatch_->Invoke(member_id, IID_NULL, kLocale, FlagsOf(kind), &params,
                        wants_result ? result.Receive() : nullptr, &excep_info, &argument_error);
  if (FAILED(outcome)) throw InvokeFailure(outcome, excep_info);
  return FromComVariant(result.get());
}

std::vector<Variant> ComDispatch::Enumerate() {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  UniqueVariant result;
  EXCEPINFO excep_info = {};
  const HRESULT outcome =
      dispatch_->Invoke(DISPID_NEWENUM, IID_NULL, kLocale, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                        &none, result.Receive(), &excep_info, nullptr);
  if (FAILED(outcome)) throw InvokeFailure(outcome, excep_info);

  ComPtr<IEnumVARIANT> items;
  const VARTYPE type = result.vt();
  if ((type == VT_UNKNOWN || type == VT_DISPATCH) && V_UNKNOWN(&result.get()) != nullptr)
    V_UNKNOWN(&result.get())->QueryInterface(IID_IEnumVARIANT, items.put_void());
  if (!items) Fail(DISP_E_NOTACOLLECTION);

  std::vector<Variant> values;
  for (;;) {
    UniqueVariant item;
    ULONG fetched = 0;
    const HRESULT next = items->Next(1, item.Receive(), &fetched);
    if (FAILED(next)) Fail(next);
    if (next != S_OK || fetched == 0) break;
    values.push_back(FromComVariant(item.get()));
  }
  return values;
}

std::string ComDispatch::TypeName() {
  if (auto provider = dispatch_.As<IProvideClassInfo>()) {
    ComPtr<ITypeInfo> info;
    if (SUCCEEDED(provider->GetClassInfo(info.put())) && info) {
      std::string name = NameOf(info.get());
      if (!name.empty()) return name;
    }
  }
  ComPtr<ITypeInfo> info;
  UINT count = 0;
  if (SUCCEEDED(dispatch_->GetTypeInfoCount(&count)) && count > 0 &&
      SUCCEEDED(dispatch_->GetTypeInfo(0, kLocale, info.put())) && info) {
    std::string name = NameOf(info.get());
    if (name.size() > 1 && name.front() == '_') name.erase(0, 1);
    if (!name.empty()) return name;
  }
  return "Object";
}

uint32_t ComDispatch::Advise(std::string_view events_name, std::shared_ptr<EventSink> sink) {
  // As a WithEvents assignment: any object with a connection point for the events will do.
  const EventInterface* events = EventInterfaceNamed(events_name);
  auto container = dispatch_.As<IConnectionPointContainer>();
  ComPtr<IConnectionPoint> point;
  if (events == nullptr || !container ||
      FAILED(container->FindConnectionPoint(events->events_iid, point.put())) || !point)
    throw vb::NoEvents();
  ComPtr<IUnknown> receiver = MakeCom<ComEventSink>(std::move(sink), *events);
  DWORD cookie = 0;
  const HRESULT result = point->Advise(receiver.get(), &cookie);
  if (FAILED(result)) Fail(result);
  connections_.insert_or_assign(cookie, std::move(point));
  return cookie;
}

void ComDispatch::Unadvise(uint32_t cookie) {
  auto found = connections_.find(cookie);
  if (found == connections_.end()) Fail(CONNECT_E_NOCONNECTION);
  ComPtr<IConnectionPoint> point = std::move(found->second);
  connections_.erase(found);
  const HRESULT result = point->Unadvise(cookie);
  if (FAILED(result)) Fail(result);
}

}  // namespace corvane::host::com
