#include "cli/headless_session.h"

#include <exception>

#include "cli/addin_object.h"

namespace corvane::cli {

HeadlessSession::HeadlessSession(platform::MessageBoxService& messages,
                                 platform::SettingsStore& settings, SessionOptions options)
    : excel_(std::move(options.command_bars)), options_(std::move(options)) {
  if (options_.addin_instance == nullptr)
    options_.addin_instance = std::make_shared<AddInObject>("Corvane.Connect");
  platform::FileSystem* files = options_.files != nullptr ? options_.files : &posix_files_;
  platform::Services services{files, &messages, &settings, &windows_, options_.decimal_separator};
  services.synced = options_.synced;
  connect_ = addin::Connect::Create(services, [this] {
    auto made = std::make_unique<dialog::HeadlessView>();
    view_ = made.get();
    if (options_.on_view_made) options_.on_view_made(*made);
    return made;
  });
}

void HeadlessSession::ConnectInMode(int32_t mode) {
  host::Object app = excel_.Application();
  if (options_.wrap_application) app = options_.wrap_application(app);
  connect_->AddinInstance_OnConnection(app, mode, options_.addin_instance);
}

void HeadlessSession::Disconnect(int32_t remove_mode) {
  connect_->AddinInstance_OnDisconnection(remove_mode);
}

bool HeadlessSession::ClickButton() {
  return excel_.ClickControl(addin::kToolsBarName, addin::kButtonTag);
}

bool HeadlessSession::DialogLoaded() const {
  const std::shared_ptr<dialog::FrmAddIn> shown = dialog();
  return shown != nullptr && shown->IsLoaded();
}

PressedOK HeadlessSession::PressOK(const std::optional<FailureInjection>& failure) {
  PressedOK pressed;
  pressed.host_calls = CountHostCalls(excel_, failure, [&] {
    try {
      view_->ClickOK();
    } catch (const std::exception& escaped) {
      pressed.escaped = escaped.what();
    } catch (...) {
      pressed.escaped = "an exception of unknown type";
    }
  });
  return pressed;
}

int64_t CountHostCalls(sim::Excel& excel, const std::optional<FailureInjection>& failure,
                       const std::function<void()>& action) {
  sim::Instruments& instruments = excel.instruments();
  instruments.ResetCounts();
  instruments.SetCounting(true);
  if (failure) instruments.FailNthCall(failure->call, failure->number, failure->description);
  const auto stop = [&] {
    const int64_t counted = instruments.TotalCalls();
    instruments.SetCounting(false);
    instruments.ClearFaults();
    return counted;
  };
  try {
    action();
  } catch (...) {
    stop();
    throw;
  }
  return stop();
}

}  // namespace corvane::cli
