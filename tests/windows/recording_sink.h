// A fake COM event sink that records the events it receives, as a host's connection point
// delivers them.
#pragma once

#include <oaidl.h>

#include <functional>
#include <vector>

#include "host/com/com_object.h"
#include "host/com/no_type_info.h"
#include "host/com/unique_variant.h"

namespace corvane::test_support {

class RecordingSink final : public host::com::ComObject<IDispatch> {
 public:
  struct Event {
    DISPID id;
    std::vector<VARTYPE> types;  // rgvarg order
  };
  // Runs inside Invoke with the arguments as they arrived, to answer by-reference ones.
  using Handler = std::function<void(DISPPARAMS&)>;

  void OnEvent(Handler handler) { handler_ = std::move(handler); }
  const std::vector<Event>& events() const { return events_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return host::com::NoTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    return host::com::NoTypeInfo(info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    Event event{id, {}};
    for (UINT i = 0; i < params->cArgs; ++i) event.types.push_back(V_VT(&params->rgvarg[i]));
    events_.push_back(event);
    if (handler_) handler_(*params);
    return S_OK;
  }

 private:
  Handler handler_;
  std::vector<Event> events_;
};

}  // namespace corvane::test_support
