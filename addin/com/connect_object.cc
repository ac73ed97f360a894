#include "addin/com/connect_object.h"

#include "addin/com/ribbon_image.h"
#include "addin/ribbon.h"
#include "dialog/win32/dialog_resources.h"
#include "dialog/win32/win32_dialog_view.h"
#include "host/com/com_boundary.h"
#include "host/com/unique_bstr.h"
#include "host/com/variant_conversion.h"
#include "platform/win32/own_module.h"
#include "winapi/utf16.h"

namespace corvane::addin::com {

using host::com::ComBoundary;
using host::com::ComPtr;
using host::com::ObjectFromCom;
using host::com::ObjectToCom;

ConnectObject::ConnectObject(ComPtr<ITypeInfo> connect_info)
    : connect_(Connect::Create(services_.Bundle(),
                               [] { return std::make_unique<dialog::win32::Win32DialogView>(); })) {
  info_ = std::move(connect_info);
}

// The dialog and the button's subscription go before the services they use.
ConnectObject::~ConnectObject() {
  connect_.reset();
}

HRESULT ConnectObject::get_OfficeApp(IDispatch** value) {
  if (value == nullptr) return E_POINTER;
  *value = nullptr;
  return ComBoundary([&] { *value = ObjectToCom(connect_->OfficeApp()).Detach(); });
}

HRESULT ConnectObject::putref_OfficeApp(IDispatch* value) {
  return ComBoundary([&] { connect_->SetOfficeApp(ObjectFromCom(value)); });
}

HRESULT ConnectObject::get_FormDisplayed(VARIANT_BOOL* value) {
  if (value == nullptr) return E_POINTER;
  *value = connect_->FormDisplayed() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ConnectObject::put_FormDisplayed(VARIANT_BOOL value) {
  connect_->SetFormDisplayed(value != VARIANT_FALSE);
  return S_OK;
}

HRESULT ConnectObject::CreateAddInCommandBarButton(IDispatch* application,
                                                   ext_ConnectMode connect_mode,
                                                   IDispatch* add_in_inst,
                                                   _CommandBarButton** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  return ComBoundary([&]() -> HRESULT {
    host::CommandBarButton button = connect_->CreateAddInCommandBarButton(
        ObjectFromCom(application), static_cast<int32_t>(connect_mode), ObjectFromCom(add_in_inst));
    if (button.IsNothing()) return S_OK;
    ComPtr<IDispatch> dispatch = ObjectToCom(button.object());
    return dispatch->QueryInterface(IID__CommandBarButton, reinterpret_cast<void**>(result));
  });
}

HRESULT ConnectObject::Hide() {
  return ComBoundary([&] { connect_->Hide(); });
}

HRESULT ConnectObject::Show() {
  return ComBoundary([&] { connect_->Show(); });
}

HRESULT ConnectObject::OnConnection(IDispatch* application, ext_ConnectMode connect_mode,
                                    IDispatch* add_in_inst, SAFEARRAY**) {
  return ComBoundary([&] {
    connect_->AddinInstance_OnConnection(
        ObjectFromCom(application), static_cast<int32_t>(connect_mode), ObjectFromCom(add_in_inst));
  });
}

HRESULT ConnectObject::OnDisconnection(ext_DisconnectMode remove_mode, SAFEARRAY**) {
  return ComBoundary(
      [&] { connect_->AddinInstance_OnDisconnection(static_cast<int32_t>(remove_mode)); });
}

HRESULT ConnectObject::OnAddInsUpdate(SAFEARRAY**) {
  return S_OK;
}

HRESULT ConnectObject::OnStartupComplete(SAFEARRAY**) {
  return ComBoundary([&] { connect_->AddinInstance_OnStartupComplete(); });
}

HRESULT ConnectObject::OnBeginShutdown(SAFEARRAY**) {
  return S_OK;
}

HRESULT ConnectObject::GetCustomUI(BSTR ribbon_id, BSTR* ribbon_xml) {
  if (ribbon_xml == nullptr) return E_POINTER;
  *ribbon_xml = nullptr;
  return ComBoundary([&] {
    const std::string id = winapi::Utf16ToUtf8(ribbon_id != nullptr ? ribbon_id : L"");
    *ribbon_xml = host::com::UniqueBstr::FromUtf8(RibbonXml(id)).Release();
  });
}

void ConnectObject::RibbonButton_OnAction() {
  connect_->RibbonButton_OnAction();
}

ComPtr<IPictureDisp> ConnectObject::RibbonButton_GetImage() {
  return IconPicture(platform::win32::OwnModule(), IDI_FRMADDIN, kRibbonImagePixels);
}

HRESULT ConnectObject::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IID__Connect || iid == IID_IDTExtensibility2 || iid == IID_IRibbonExtensibility
             ? S_OK
             : S_FALSE;
}

}  // namespace corvane::addin::com
