// BridgeConnectionPoint: a presented host object's events offered to COM sinks.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include "host/com/com_object.h"
#include "host/com/event_interfaces.h"
#include "host/dispatch.h"

namespace corvane::host::com {

// Advise subscribes the sink to the host object's events of this interface
// (Dispatch::Advise); each event the host raises is called on the sink's IDispatch with the
// event's DISPID, its by-reference parameters passed by reference and read back after the
// call. The host's cookie is the connection's cookie.
class BridgeConnectionPoint final : public ComObject<IConnectionPoint> {
 public:
  BridgeConnectionPoint(ComPtr<IConnectionPointContainer> container, Object object,
                        const EventInterface& events);

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE
  GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

 private:
  ComPtr<IConnectionPointContainer> container_;
  Object object_;
  const EventInterface& events_;
};

}  // namespace corvane::host::com
