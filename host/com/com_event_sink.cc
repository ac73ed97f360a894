#include "host/com/com_event_sink.h"

#include <vector>

#include "host/com/com_boundary.h"
#include "host/com/no_type_info.h"
#include "host/com/variant_conversion.h"
#include "winapi/utf16.h"

namespace corvane::host::com {

ComEventSink::ComEventSink(std::shared_ptr<EventSink> sink, const EventInterface& events)
    : sink_(std::move(sink)), events_(events) {}

void* ComEventSink::QueryOther(REFIID iid) {
  return iid == events_.events_iid ? static_cast<IDispatch*>(this) : nullptr;
}

HRESULT ComEventSink::GetTypeInfoCount(UINT* count) {
  return NoTypeInfoCount(count);
}

HRESULT ComEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  return NoTypeInfo(info);
}

HRESULT ComEventSink::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return ComBoundary([&] {
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) {
      const EventMember* event =
          i == 0 ? events_.EventNamed(winapi::Utf16ToUtf8(names[i])) : nullptr;
      ids[i] = event != nullptr ? event->id : DISPID_UNKNOWN;
      if (event == nullptr) result = DISP_E_UNKNOWNNAME;
    }
    return result;
  });
}

HRESULT ComEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excep_info, UINT*) {
  const EventMember* event = events_.EventWithId(id);
  if (event == nullptr) return DISP_E_MEMBERNOTFOUND;
  if (result != nullptr) VariantInit(result);
  return DispatchBoundary(excep_info, [&] {
    const UINT count = params != nullptr ? params->cArgs : 0;
    // rgvarg runs from the last argument to the first.
    auto argument = [&](UINT natural) -> VARIANT& { return params->rgvarg[count - 1 - natural]; };
    std::vector<Variant> args;
    args.reserve(count);
    for (UINT i = 0; i < count; ++i) args.push_back(FromComVariant(argument(i)));
    const std::vector<Variant> before = args;
    sink_->Raise(event->name, args);
    for (UINT i = 0; i < count; ++i)
      if ((V_VT(&argument(i)) & VT_BYREF) != 0 && !(args[i] == before[i]))
        StoreByReference(args[i], argument(i));
  });
}

}  // namespace corvane::host::com
