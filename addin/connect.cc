#include "addin/connect.h"

#include <exception>
#include <utility>

#include "addin/menu_button_sink.h"
#include "host/excel.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"

namespace corvane::addin {

using reduce::Skipping;

std::shared_ptr<Connect> Connect::Create(platform::Services services, DialogViewFactory make_view) {
  return std::shared_ptr<Connect>(new Connect(services, std::move(make_view)));
}

Connect::Connect(platform::Services services, DialogViewFactory make_view)
    : services_(services), make_view_(std::move(make_view)) {}

Connect::~Connect() = default;

host::Object Connect::OfficeApp() {
  return office_app_;
}

void Connect::SetOfficeApp(host::Object application) {
  office_app_ = std::move(application);
}

bool Connect::FormDisplayed() const {
  return form_displayed_;
}

void Connect::SetFormDisplayed(bool value) {
  form_displayed_ = value;
}

host::CommandBarButton Connect::CreateAddInCommandBarButton(const host::Object& application,
                                                            int32_t /*connect_mode*/,
                                                            const host::Object& addin_inst) {
  host::CommandBarButton result;
  try {
    host::CommandBar bar = host::Application(application).GetCommandBar(kToolsBarName);
    host::CommandBarButton button = bar.FindControlByTag(kButtonTag);
    if (button.IsNothing()) {
      button = bar.Controls().Add(host::msoControlButton, kButtonTag);
      button.SetCaption(kButtonCaption);
      button.SetTag(kButtonTag);
      button.SetStyle(host::msoButtonCaption);
      button.SetOnAction("!<" + host::AddIn(addin_inst).ProgId() + ">");
    }
    result = std::move(button);
  } catch (const std::exception& failure) {
    ReportFailure(failure);
    return host::CommandBarButton();
  }
  return result;
}

void Connect::Hide() {
  form_displayed_ = false;
  if (mfrmDialog_ != nullptr) mfrmDialog_->Unload();
}

void Connect::Show() {
  Skipping([&] {
    if (mfrmDialog_ != nullptr) return;
    std::unique_ptr<dialog::DialogView> view = make_view_();
    if (view == nullptr) throw host::vb::ObjectVariableNotSet();
    mfrmDialog_ = std::make_shared<dialog::FrmAddIn>(services_, std::move(view));
  });
  Skipping([&] {
    if (mfrmDialog_ != nullptr) mfrmDialog_->SetMyConnect(weak_from_this());
  });
  form_displayed_ = true;
  Skipping([&] {
    // Held for the call: the dialog may unload or replace itself while it loads.
    std::shared_ptr<dialog::FrmAddIn> dialog = mfrmDialog_;
    if (dialog != nullptr) dialog->Show();
  });
}

void Connect::AddinInstance_OnConnection(const host::Object& application, int32_t connect_mode,
                                         const host::Object& addin_inst) {
  try {
    office_app_ = application;
    if (connect_mode == ext_cm_External) {
      Show();
    } else {
      HoldMenuButton(CreateAddInCommandBarButton(office_app_, connect_mode, addin_inst));
    }
    if (connect_mode == ext_cm_AfterStartup) {
      const std::string display = services_.Settings().Get(platform::kAppTitle, kSettingsSection,
                                                           kDisplayOnConnectKey, "0");
      if (display == "1") Show();
    }
  } catch (const std::exception& failure) {
    ReportFailure(failure);
  }
}

void Connect::AddinInstance_OnDisconnection(int32_t /*remove_mode*/) {
  // The button goes for good; the reference stays, as does its Click subscription.
  Skipping([&] { mcbMenuButton_.Delete(); });
  const bool was_displayed = form_displayed_;
  Skipping([&] {
    services_.Settings().Save(platform::kAppTitle, kSettingsSection, kDisplayOnConnectKey,
                              was_displayed ? "1" : "0");
  });
  form_displayed_ = false;
  if (mfrmDialog_ != nullptr) mfrmDialog_->Unload();
  mfrmDialog_.reset();
  office_app_.reset();
}

void Connect::AddinInstance_OnStartupComplete() {}

void Connect::mcbMenuButton_Click(const host::Object& /*ctrl*/, bool& /*cancel_default*/) {
  Show();
}

void Connect::RibbonButton_OnAction() {
  if (office_app_ == nullptr) return;
  bool workbook_open = true;
  Skipping([&] { workbook_open = !host::Application(office_app_).ActiveWorkbook().IsNothing(); });
  if (workbook_open) Show();
}

void Connect::HoldMenuButton(host::CommandBarButton button) {
  host::EventSubscription events;
  if (button)
    events = host::Subscribe(button.object(), host::kCommandBarButtonEvents,
                             std::make_shared<MenuButtonSink>(weak_from_this()));
  // Release the old subscription before the button it belongs to.
  menu_button_events_ = std::move(events);
  mcbMenuButton_ = std::move(button);
}

void Connect::ReportFailure(const std::exception& failure) noexcept {
  Skipping([&] {
    if (services_.messages != nullptr)
      services_.messages->Show(failure.what(), platform::Buttons::kOk);
  });
}

}  // namespace corvane::addin
