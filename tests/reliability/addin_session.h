// One Excel session on the substitute Excel with the add-in connected at start-up and its
// dialog opened from the "&Corvane" button, as a person would have it before pressing OK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/connect.h"
#include "dialog/headless/headless_view.h"
#include "host/excel.h"
#include "host/object_lens.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/headless/scripted_message_box.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"

namespace corvane::reliability {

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

// The nth host call after OK is pressed fails with this number and description.
struct Fault {
  int64_t call = 0;
  int32_t number = 1004;
  std::string description;
};

// What one press of OK left behind.
struct RunOutcome {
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

  sim::Excel& excel() { return excel_; }
  host::Application App() const { return host::Application(excel_.Application()); }

  // Connects the add-in and clicks its button; the dialog is then open. Call once, after the
  // workbooks are open.
  void OpenDialog();
  // Ticks the options as asked, then presses OK with the fault armed.
  RunOutcome PressOK(bool check1, bool check2, const std::optional<Fault>& fault = {});

  ExcelSettings ReadSettings() const;
  bool DialogLoaded() const;

 private:
  sim::Excel excel_;
  platform::PosixFileSystem posix_files_;
  platform::ScriptedMessageBox messages_;
  platform::MemorySettingsStore settings_;
  platform::RecordingWindowParent windows_;
  std::shared_ptr<host::Lens> lens_;
  platform::FileSystem* files_;
  dialog::HeadlessView* view_ = nullptr;
  std::shared_ptr<addin::Connect> connect_;
};

}  // namespace corvane::reliability
