// DispatchBridge: any host Dispatch (the substitute Excel) presented as a COM IDispatch,
// the way Excel presents its own objects to an add-in.
#pragma once

#include <oaidl.h>
#include <ocidl.h>
#include <olectl.h>

#include "host/com/com_object.h"
#include "host/dispatch.h"

namespace corvane::host::com {

// How a bridge of this module is recognised again when its pointer comes back, so that the
// host sees its own object rather than a wrapper of a wrapper. A bridge made by another
// module (another copy of this code) answers with another module token and is treated as
// any foreign IDispatch.
struct IPresentedObject : IUnknown {
  virtual const void* STDMETHODCALLTYPE ModuleToken() = 0;
  // Does not add a reference to the host object.
  virtual const Object& STDMETHODCALLTYPE Presented() = 0;
};

}  // namespace corvane::host::com

// {2B7A41C5-9E0D-4F63-A8D1-5C3E7B902F14}
__CRT_UUID_DECL(corvane::host::com::IPresentedObject, 0x2b7a41c5, 0x9e0d, 0x4f63, 0xa8, 0xd1, 0x5c,
                0x3e, 0x7b, 0x90, 0x2f, 0x14)

namespace corvane::host::com {

// GetIDsOfNames gives every name an id (member_ids.h); whether the member exists is the
// host object's answer at Invoke, which gets the flags as they came (kMethodOrGet for both)
// and reports failures as DISP_E_EXCEPTION with the error's HRESULT and description, except
// the dispatcher's own (member not found for these flags, a wrong number of arguments),
// which are Invoke's result as a dispatcher returns them. DISPID_NEWENUM enumerates.
// GetTypeInfo carries the type name. For a type with an event interface (event_interfaces.h)
// the bridge also answers the type's own interface IID and offers a connection point for
// its events.
class DispatchBridge final
    : public ComObject<IDispatch, IConnectionPointContainer, IPresentedObject> {
 public:
  explicit DispatchBridge(Object object);

  static ComPtr<IDispatch> Present(Object object);
  // The host object a bridge of this module presents; nullptr for anything else.
  static Object Unwrap(IUnknown* unknown);

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) override;
  // IConnectionPointContainer
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  // IPresentedObject
  const void* STDMETHODCALLTYPE ModuleToken() override;
  const Object& STDMETHODCALLTYPE Presented() override { return object_; }

 protected:
  void* QueryOther(REFIID iid) override;

 private:
  Object object_;
};

}  // namespace corvane::host::com
