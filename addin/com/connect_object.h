// ConnectObject: the COM class Connect — _Connect, IDTExtensibility2 and IRibbonExtensibility
// over addin::Connect.
#pragma once

#include <memory>

#include "addin/com/connect_dispatch.h"
#include "addin/com/extensibility_dispatch.h"
#include "addin/com/ribbon_callbacks.h"
#include "addin/com/ribbon_dispatch.h"
#include "addin/connect.h"
#include "host/com/com_object.h"
#include "platform/win32/win32_services.h"

namespace corvane::addin::com {

// Each instance owns its Win32 platform services and one addin::Connect, whose dialog gets
// a Win32 window. Every member runs inside the COM boundary: a C++ failure becomes an
// HRESULT with its description in the thread's error info, never an exception across the
// vtable. IDispatch (QueryInterface for IID_IDispatch) is _Connect's, which also answers the
// ribbon's callbacks.
class ConnectObject final : public host::com::ComObject<ConnectDispatch, ExtensibilityDispatch,
                                                        RibbonDispatch, ISupportErrorInfo>,
                            private RibbonCallbacks {
 public:
  explicit ConnectObject(host::com::ComPtr<ITypeInfo> connect_info);
  ~ConnectObject() override;

  // _Connect
  HRESULT STDMETHODCALLTYPE get_OfficeApp(IDispatch** value) override;
  HRESULT STDMETHODCALLTYPE putref_OfficeApp(IDispatch* value) override;
  HRESULT STDMETHODCALLTYPE get_FormDisplayed(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_FormDisplayed(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE CreateAddInCommandBarButton(IDispatch* application,
                                                        ext_ConnectMode connect_mode,
                                                        IDispatch* add_in_inst,
                                                        _CommandBarButton** result) override;
  HRESULT STDMETHODCALLTYPE Hide() override;
  HRESULT STDMETHODCALLTYPE Show() override;

  // IDTExtensibility2
  HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* application, ext_ConnectMode connect_mode,
                                         IDispatch* add_in_inst, SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnDisconnection(ext_DisconnectMode remove_mode,
                                            SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) override;
  HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) override;

  // IRibbonExtensibility
  HRESULT STDMETHODCALLTYPE GetCustomUI(BSTR ribbon_id, BSTR* ribbon_xml) override;

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

 private:
  RibbonCallbacks& ribbon_callbacks() override { return *this; }
  void RibbonButton_OnAction() override;
  host::com::ComPtr<IPictureDisp> RibbonButton_GetImage() override;

  platform::win32::Win32Services services_;
  std::shared_ptr<Connect> connect_;
};

}  // namespace corvane::addin::com
