// One Excel session on the substitute Excel with the add-in connected at start-up and its
// dialog opened from the "&Corvane" button, as a person would have it before pressing OK: the
// command's session (cli/headless_session.h) with scripted answers, settings in memory, the
// lens or the file system of a test, and what a press of OK left behind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/failure_injection.h"
#include "cli/headless_session.h"
#include "host/excel.h"
#include "host/object_lens.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/scripted_message_box.h"

namespace corvane::test_support {

// Excel's settings that the run switches off and writes back.
struct ExcelSettings {
  int32_t calculation = 0;
  bool screen_updating = false;
  bool display_alerts = false;
  bool enable_events = false;
  int32_t reference_style = 0;
  host::Variant status_bar;
  bool operator==(const ExcelSettings&) const = default;
};
std::string Describe(const ExcelSettings& settings);

// The settings the exit block writes, whatever the user had.
ExcelSettings ExitBlockSettings();

// What one press of OK left behind.
struct SessionAfterOK {
  std::vector<platform::ScriptedMessageBox::Shown> messages;
  std::optional<std::string> escaped;  // an exception that left the OK handler
  bool dialog_loaded = false;
  ExcelSettings settings;
  int64_t host_calls = 0;  // counted by the substitute Excel from OK on
  std::vector<std::string> open_workbooks;
};

struct SessionSetup {
  // Sits between the add-in and Excel when set; everything the add-in reaches passes it.
  std::shared_ptr<host::Lens> lens;
  // Stands in for the real file system when set; it must outlive the session.
  platform::FileSystem* files = nullptr;
  // Answers to Yes/No questions, in order.
  std::vector<platform::Answer> answers;
};

class AddinSession {
 public:
  explicit AddinSession(SessionSetup setup = {});
  ~AddinSession();
  AddinSession(const AddinSession&) = delete;
  AddinSession& operator=(const AddinSession&) = delete;

  sim::Excel& excel() { return session_.excel(); }
  host::Application App() const { return session_.App(); }

  // Connects the add-in and clicks its button; the dialog is then open. Call once, after the
  // workbooks are open.
  void OpenDialog();
  // Ticks the options as asked, then presses OK with the failure armed.
  SessionAfterOK PressOK(bool check1, bool check2,
                         const std::optional<cli::FailureInjection>& fault = {});

  ExcelSettings ReadSettings() const;
  bool DialogLoaded() const;

 private:
  platform::ScriptedMessageBox messages_;
  platform::MemorySettingsStore settings_;
  cli::HeadlessSession session_;
  bool dialog_opened_ = false;
};

}  // namespace corvane::test_support
