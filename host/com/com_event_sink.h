// ComEventSink: the COM object a host's connection point calls with its events.
#pragma once

#include <oaidl.h>

#include <memory>

#include "host/com/com_object.h"
#include "host/com/event_interfaces.h"
#include "host/events.h"

namespace corvane::host::com {

// Answers IDispatch and the event interface; Invoke turns each known event DISPID into
// EventSink::Raise with the arguments in natural order, then writes arguments the handler
// changed back through their references (a Click's CancelDefault). An unknown DISPID is
// DISP_E_MEMBERNOTFOUND; a handler's failure is DISP_E_EXCEPTION.
class ComEventSink final : public ComObject<IDispatch> {
 public:
  ComEventSink(std::shared_ptr<EventSink> sink, const EventInterface& events);

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) override;

 protected:
  void* QueryOther(REFIID iid) override;

 private:
  std::shared_ptr<EventSink> sink_;
  const EventInterface& events_;
};

}  // namespace corvane::host::com
