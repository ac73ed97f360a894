#include "tests/reliability/addin_session.h"

#include <stdexcept>

namespace corvane::test_support {
namespace {

cli::SessionOptions Parts(const SessionSetup& setup) {
  cli::SessionOptions parts;
  parts.files = setup.files;
  if (setup.lens != nullptr)
    parts.wrap_application = [lens = setup.lens](const host::Object& application) {
      return host::LensedObject::Wrap(application, lens);
    };
  return parts;
}

}  // namespace

std::string Describe(const ExcelSettings& settings) {
  std::string status_bar = settings.status_bar.As<bool>() ? "False" : "a text";
  if (const std::string* text = settings.status_bar.As<std::string>())
    status_bar = '"' + *text + '"';
  return "Calculation " + std::to_string(settings.calculation) + ", ScreenUpdating " +
         std::to_string(settings.screen_updating) + ", DisplayAlerts " +
         std::to_string(settings.display_alerts) + ", EnableEvents " +
         std::to_string(settings.enable_events) + ", ReferenceStyle " +
         std::to_string(settings.reference_style) + ", StatusBar " + status_bar;
}

ExcelSettings ExitBlockSettings() {
  return {host::xlCalculationAutomatic, true, true, true, host::xlA1, host::Variant(false)};
}

AddinSession::AddinSession(SessionSetup setup)
    : messages_(std::move(setup.answers)), session_(messages_, settings_, Parts(setup)) {}

AddinSession::~AddinSession() {
  if (dialog_opened_) session_.Disconnect(addin::ext_dm_HostShutdown);
}

void AddinSession::OpenDialog() {
  dialog_opened_ = true;
  session_.ConnectInMode(addin::ext_cm_Startup);
  session_.ClickButton();
  if (session_.view() == nullptr || !DialogLoaded())
    throw std::logic_error("the add-in's dialog did not open");
}

SessionAfterOK AddinSession::PressOK(bool check1, bool check2,
                                     const std::optional<cli::FailureInjection>& fault) {
  dialog::HeadlessView& view = *session_.view();
  view.SetCheck1(check1 ? dialog::kChecked : dialog::kUnchecked);
  view.SetCheck2(check2 ? dialog::kChecked : dialog::kUnchecked);

  SessionAfterOK outcome;
  cli::PressedOK pressed = session_.PressOK(fault);
  outcome.escaped = std::move(pressed.escaped);
  outcome.host_calls = pressed.host_calls;
  outcome.messages = messages_.transcript();
  outcome.dialog_loaded = DialogLoaded();
  outcome.settings = ReadSettings();
  outcome.open_workbooks = excel().OpenWorkbookNames();
  return outcome;
}

ExcelSettings AddinSession::ReadSettings() const {
  const host::Application app = App();
  return {app.Calculation(),  app.ScreenUpdating(), app.DisplayAlerts(),
          app.EnableEvents(), app.ReferenceStyle(), app.StatusBar()};
}

bool AddinSession::DialogLoaded() const {
  return session_.DialogLoaded();
}

}  // namespace corvane::test_support
