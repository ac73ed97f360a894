#include "tests/reliability/addin_session.h"

#include <exception>

#include "cli/addin_object.h"
#include "host/automation_error.h"

namespace corvane::reliability {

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
    : messages_(std::move(setup.answers)),
      lens_(std::move(setup.lens)),
      files_(setup.files != nullptr ? setup.files : &posix_files_) {}

AddinSession::~AddinSession() {
  if (connect_ != nullptr) connect_->AddinInstance_OnDisconnection(addin::ext_dm_HostShutdown);
}

void AddinSession::OpenDialog() {
  const platform::Services services{files_, &messages_, &settings_, &windows_, '.'};
  connect_ = addin::Connect::Create(services, [this] {
    auto view = std::make_unique<dialog::HeadlessView>();
    view_ = view.get();
    return view;
  });
  host::Object app = excel_.Application();
  if (lens_ != nullptr) app = host::LensedObject::Wrap(app, lens_);
  connect_->AddinInstance_OnConnection(app, addin::ext_cm_Startup,
                                       std::make_shared<cli::AddInObject>("Corvane.Connect"));
  excel_.ClickControl(addin::kToolsBarName, addin::kButtonTag);
  if (view_ == nullptr || !DialogLoaded())
    throw std::logic_error("the add-in's dialog did not open");
}

RunOutcome AddinSession::PressOK(bool check1, bool check2, const std::optional<Fault>& fault) {
  view_->SetCheck1(check1 ? dialog::kChecked : dialog::kUnchecked);
  view_->SetCheck2(check2 ? dialog::kChecked : dialog::kUnchecked);

  RunOutcome outcome;
  sim::Instruments& instruments = excel_.instruments();
  instruments.ResetCounts();
  instruments.SetCounting(true);
  if (fault) instruments.FailNthCall(fault->call, fault->number, fault->description);
  try {
    view_->ClickOK();
  } catch (const std::exception& escaped) {
    outcome.escaped = escaped.what();
  } catch (...) {
    outcome.escaped = "an exception of unknown type";
  }
  outcome.host_calls = instruments.TotalCalls();
  instruments.SetCounting(false);
  instruments.ClearFaults();

  outcome.messages = messages_.transcript();
  outcome.dialog_loaded = DialogLoaded();
  outcome.settings = ReadSettings();
  outcome.open_workbooks = excel_.OpenWorkbookNames();
  return outcome;
}

ExcelSettings AddinSession::ReadSettings() const {
  const host::Application app = App();
  return {app.Calculation(),  app.ScreenUpdating(), app.DisplayAlerts(),
          app.EnableEvents(), app.ReferenceStyle(), app.StatusBar()};
}

bool AddinSession::DialogLoaded() const {
  const std::shared_ptr<dialog::FrmAddIn>& dialog = connect_->mfrmDialog();
  return dialog != nullptr && dialog->IsLoaded();
}

}  // namespace corvane::reliability
