#include "bench/run_harness.h"

#include "platform/headless/memory_settings_store.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/message_box.h"
#include "reduce/driver.h"
#include "reduce/run_dialog.h"

namespace corvane::bench {
namespace {

// The dialog with both options ticked; the closing calls need no record here.
class TickedDialog : public reduce::RunDialog {
 public:
  int Check1() const override { return 1; }
  int Check2() const override { return 1; }
  void ShowSizeLine(const std::string&) override {}
  void DisableCancel() override {}
  void Unload() noexcept override {}
  void ReleaseApplication() noexcept override {}
  void HideOwner() noexcept override {}
};

// Says Yes to every question and keeps only the last text, so a long series of runs keeps no
// transcript.
class YesMessageBox : public platform::MessageBoxService {
 public:
  platform::Answer Show(const std::string& text, platform::Buttons buttons) override {
    last = text;
    return buttons == platform::Buttons::kYesNo ? platform::Answer::kYes : platform::Answer::kOk;
  }
  std::string last;
};

}  // namespace

RunResult ReduceActiveWorkbook(const host::Application& xlapp, platform::FileSystem& files) {
  YesMessageBox messages;
  platform::MemorySettingsStore settings;
  platform::RecordingWindowParent windows;
  TickedDialog dialog;
  platform::Services services;
  services.files = &files;
  services.messages = &messages;
  services.settings = &settings;
  services.windows = &windows;
  reduce::RunContext context{xlapp, services, dialog};
  reduce::Reducefilesize(context);
  RunResult result;
  result.last_message = messages.last;
  result.finished = messages.last.find("\nFinished ") != std::string::npos;
  return result;
}

}  // namespace corvane::bench
