// ConnectDispatch: the _Connect interface's IDispatch, served from the type library.
#pragma once

#include "addin/com/corvane_ids.h"
#include "addin/com/ribbon_callbacks.h"
#include "host/com/com_ptr.h"

namespace corvane::addin::com {

// The _Connect vtable members are the derived class's; GetIDsOfNames and Invoke go through
// _Connect's ITypeInfo, which calls them by their slots. This is also the object's IDispatch,
// through which the ribbon invokes its callbacks by name: names the type library does not know
// are looked up among them, so the type library stays _Connect's alone.
class ConnectDispatch : public _Connect {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) final;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) final;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) final;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep_info,
                                   UINT* argument_error) final;

 protected:
  virtual RibbonCallbacks& ribbon_callbacks() = 0;

  // Set by the derived class's constructor, before any call can arrive.
  host::com::ComPtr<ITypeInfo> info_;
};

}  // namespace corvane::addin::com

__CRT_UUID_DECL(corvane::addin::com::ConnectDispatch, 0xd71a53bc, 0xe180, 0x4bf6, 0xbb, 0x41, 0x82,
                0x78, 0xbf, 0xa8, 0x9e, 0x22)
