// RibbonDispatch: the IDispatch of IRibbonExtensibility, with the ribbon's callbacks.
#pragma once

#include "addin/com/corvane_ids.h"
#include "addin/com/ribbon_callbacks.h"

namespace corvane::addin::com {

// No type library describes the interface, so GetCustomUI is dispatched by its fixed id (1) to
// the derived class's vtable member; the ribbon's callbacks are answered here too, by name, as
// on the object's own IDispatch.
class RibbonDispatch : public IRibbonExtensibility {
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
};

}  // namespace corvane::addin::com

__CRT_UUID_DECL(corvane::addin::com::RibbonDispatch, 0x000c0396, 0x0000, 0x0000, 0xc0, 0x00, 0x00,
                0x00, 0x00, 0x00, 0x00, 0x46)
