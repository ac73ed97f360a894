#include "host/com/dispatch_bridge.h"

#include <optional>
#include <vector>

#include "host/automation_error.h"
#include "host/com/bridge_connection_point.h"
#include "host/com/com_boundary.h"
#include "host/com/event_interfaces.h"
#include "host/com/member_ids.h"
#include "host/com/type_name_info.h"
#include "host/com/variant_conversion.h"
#include "host/com/variant_enumerator.h"
#include "winapi/utf16.h"

namespace corvane::host::com {
namespace {

const char kModuleToken = 0;

// The flags as the host object gets them: METHOD|PROPERTYGET stays both, so the host decides
// what each form means for each of its members, as Excel's dispatcher does.
InvokeKind KindOf(WORD flags) {
  if ((flags & DISPATCH_PROPERTYPUTREF) != 0) return InvokeKind::kPutRef;
  if ((flags & DISPATCH_PROPERTYPUT) != 0) return InvokeKind::kPut;
  if ((flags & DISPATCH_PROPERTYGET) != 0)
    return (flags & DISPATCH_METHOD) != 0 ? InvokeKind::kMethodOrGet : InvokeKind::kGet;
  return InvokeKind::kMethod;
}

// Failures an automation dispatcher reports as Invoke's own result, not as an exception of
// the member: no such member for these flags (a put of a read-only property among them)
// and a wrong number of arguments.
bool IsDispatcherFailure(const AutomationError& error) {
  const uint32_t result = error.Hresult();
  return result == kDispEMemberNotFound || result == kDispEBadParamCount;
}

// The event interface of the presented object's type; nullptr when it has none or the
// type name cannot be read.
const EventInterface* EventsOf(const Object& object) noexcept {
  try {
    return EventInterfaceOfType(object->TypeName());
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

DispatchBridge::DispatchBridge(Object object) : object_(std::move(object)) {}

ComPtr<IDispatch> DispatchBridge::Present(Object object) {
  if (object == nullptr) return nullptr;
  return MakeCom<DispatchBridge>(std::move(object));
}

Object DispatchBridge::Unwrap(IUnknown* unknown) {
  if (unknown == nullptr) return nullptr;
  ComPtr<IPresentedObject> presented;
  if (FAILED(unknown->QueryInterface(__uuidof(IPresentedObject), presented.put_void())) ||
      !presented || presented->ModuleToken() != &kModuleToken)
    return nullptr;
  return presented->Presented();
}

const void* DispatchBridge::ModuleToken() {
  return &kModuleToken;
}

void* DispatchBridge::QueryOther(REFIID iid) {
  const EventInterface* events = EventsOf(object_);
  if (events != nullptr && iid == events->object_iid) return static_cast<IDispatch*>(this);
  return nullptr;
}

HRESULT DispatchBridge::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT DispatchBridge::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return ComBoundary([&] { *info = MakeCom<TypeNameInfo>(object_->TypeName()).Detach(); });
}

HRESULT DispatchBridge::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  return ComBoundary([&] {
    for (UINT i = 0; i < count; ++i) ids[i] = MemberIdOf(winapi::Utf16ToUtf8(names[i]));
  });
}

HRESULT DispatchBridge::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* excep_info, UINT*) {
  if (result != nullptr) VariantInit(result);
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  if (params == nullptr) params = &none;
  if (params->cNamedArgs > params->cArgs) return E_INVALIDARG;

  if (id == DISPID_NEWENUM) {
    return DispatchBoundary(excep_info, [&] {
      std::vector<UniqueVariant> items;
      for (const Variant& item : object_->Enumerate()) items.push_back(ToComVariant(item));
      ComPtr<IEnumVARIANT> enumerator = MakeCom<VariantEnumerator>(std::move(items));
      if (result != nullptr) {
        V_VT(result) = VT_UNKNOWN;
        V_UNKNOWN(result) = enumerator.Detach();
      }
    });
  }

  std::optional<std::string> member = MemberNameOf(id);
  if (!member) return DISP_E_MEMBERNOTFOUND;
  return DispatchBoundary(excep_info, [&]() -> HRESULT {
    const InvokeKind kind = KindOf(flags);
    std::optional<Variant> new_value;
    std::vector<NamedArgument> named;
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
      const DISPID argument_id = params->rgdispidNamedArgs[i];
      if (argument_id == DISPID_PROPERTYPUT) {
        new_value = FromComVariant(params->rgvarg[i]);
        continue;
      }
      std::optional<std::string> name = MemberNameOf(argument_id);
      if (!name) return DISP_E_PARAMNOTFOUND;
      named.push_back({std::move(*name), FromComVariant(params->rgvarg[i])});
    }
    std::vector<Variant> args;
    for (UINT i = params->cArgs; i > params->cNamedArgs; --i)
      args.push_back(FromComVariant(params->rgvarg[i - 1]));
    if (kind == InvokeKind::kPut || kind == InvokeKind::kPutRef) {
      if (!new_value) return DISP_E_PARAMNOTOPTIONAL;
      args.push_back(std::move(*new_value));
    }
    Variant value;
    try {
      value = object_->Invoke(*member, kind, args, named);
    } catch (const AutomationError& error) {
      if (IsDispatcherFailure(error)) return static_cast<HRESULT>(error.Hresult());
      throw;
    }
    if (result != nullptr) ToComVariant(value).Release(result);
    return S_OK;
  });
}

HRESULT DispatchBridge::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points != nullptr) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT DispatchBridge::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  const EventInterface* events = EventsOf(object_);
  if (events == nullptr || iid != events->events_iid) return CONNECT_E_NOCONNECTION;
  return ComBoundary([&] {
    *point =
        MakeCom<BridgeConnectionPoint>(ComPtr<IConnectionPointContainer>(this), object_, *events)
            .Detach();
  });
}

}  // namespace corvane::host::com
