#include "host/com/bridge_connection_point.h"

#include <vector>

#include "host/com/com_boundary.h"
#include "host/com/dispatch_failure.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "host/events.h"

namespace corvane::host::com {
namespace {

constexpr LCID kLocale = 1033;

// Raises the host's events on one COM sink.
class ComSinkCaller final : public EventSink {
 public:
  ComSinkCaller(ComPtr<IDispatch> sink, const EventInterface& events)
      : sink_(std::move(sink)), events_(events) {}

  void Raise(std::string_view event, std::span<Variant> args) override {
    const EventMember* member = events_.EventNamed(event);
    if (member == nullptr) return;  // not an event of this interface: no sink listens for it
    // A by-reference argument points into its own VARIANT here, of its declared type.
    std::vector<UniqueVariant> referenced(args.size());
    VariantVector argv;
    argv.Reserve(args.size());
    for (size_t i = args.size(); i > 0; --i) {
      const size_t natural = i - 1;
      UniqueVariant value = ToComVariant(args[natural]);
      const EventParameter* parameter =
          natural < member->parameters.size() ? &member->parameters[natural] : nullptr;
      if (parameter == nullptr || !parameter->by_reference) {
        argv.Append(std::move(value));
        continue;
      }
      VARIANT& storage = referenced[natural].get();
      const HRESULT converted = VariantChangeType(&storage, &value.get(), 0, parameter->type);
      if (FAILED(converted)) {
        EXCEPINFO none = {};
        throw InvokeFailure(converted, none);
      }
      UniqueVariant reference;
      V_VT(&reference.get()) = VT_BYREF | parameter->type;
      V_BYREF(&reference.get()) = &V_I8(&storage);  // every member of the value union
      argv.Append(std::move(reference));
    }
    DISPPARAMS params = {argv.data(), nullptr, static_cast<UINT>(argv.size()), 0};
    EXCEPINFO excep_info = {};
    const HRESULT result = sink_->Invoke(member->id, IID_NULL, kLocale, DISPATCH_METHOD, &params,
                                         nullptr, &excep_info, nullptr);
    for (size_t i = 0; i < args.size(); ++i)
      if (referenced[i].vt() != VT_EMPTY) args[i] = FromComVariant(referenced[i].get());
    if (FAILED(result)) throw InvokeFailure(result, excep_info);
  }

 private:
  ComPtr<IDispatch> sink_;
  const EventInterface& events_;
};

}  // namespace

BridgeConnectionPoint::BridgeConnectionPoint(ComPtr<IConnectionPointContainer> container,
                                             Object object, const EventInterface& events)
    : container_(std::move(container)), object_(std::move(object)), events_(events) {}

HRESULT BridgeConnectionPoint::GetConnectionInterface(IID* iid) {
  if (iid == nullptr) return E_POINTER;
  *iid = events_.events_iid;
  return S_OK;
}

HRESULT BridgeConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (container == nullptr) return E_POINTER;
  container_.CopyTo(container);
  return S_OK;
}

HRESULT BridgeConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (cookie == nullptr) return E_POINTER;
  *cookie = 0;
  if (sink == nullptr) return E_POINTER;
  ComPtr<IDispatch> dispatch;
  if (FAILED(sink->QueryInterface(events_.events_iid, dispatch.put_void())) &&
      FAILED(sink->QueryInterface(IID_IDispatch, dispatch.put_void())))
    return CONNECT_E_CANNOTCONNECT;
  return ComBoundary([&] {
    *cookie = object_->Advise(events_.events_name,
                              std::make_shared<ComSinkCaller>(std::move(dispatch), events_));
  });
}

HRESULT BridgeConnectionPoint::Unadvise(DWORD cookie) {
  return ComBoundary([&]() -> HRESULT {
    try {
      object_->Unadvise(cookie);
    } catch (const AutomationError&) {
      return CONNECT_E_NOCONNECTION;
    }
    return S_OK;
  });
}

HRESULT BridgeConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections != nullptr) *connections = nullptr;
  return E_NOTIMPL;
}

}  // namespace corvane::host::com
