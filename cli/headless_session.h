// The add-in connected to a substitute Excel, with a headless dialog view and platform: what
// the corvane command runs and what the tests of the add-in drive.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "addin/connect.h"
#include "cli/failure_injection.h"
#include "dialog/headless/headless_view.h"
#include "host/excel.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"

namespace corvane::cli {

// What differs from one session to the next; every part left out is the session's default.
struct SessionOptions {
  // Excel's persistent command bars as an earlier session left them.
  sim::CommandBarsSnapshot command_bars;
  // The file system the add-in uses; the real one unless given. It must outlive the session.
  platform::FileSystem* files = nullptr;
  char decimal_separator = '.';  // the user's, as the platform would report it
  // The cloud sync client's folders; none unless given. It must outlive the session.
  platform::SyncedFolders* synced = nullptr;
  // Office's object for the add-in (AddInInst); unless given, one that answers only its
  // ProgId, "Corvane.Connect".
  host::Object addin_instance;
  // Wraps Excel's application on its way to the add-in at connection (a status bar tap, a
  // lens, an interrupt guard); everything the add-in reaches then passes the wrapper.
  std::function<host::Object(host::Object)> wrap_application;
  // Runs as each dialog instance's view is made.
  std::function<void(dialog::HeadlessView&)> on_view_made;
};

// What one press of OK did.
struct PressedOK {
  int64_t host_calls = 0;              // counted by the substitute Excel from OK on
  std::optional<std::string> escaped;  // an exception that left the OK handler
};

// Owns the substitute Excel and a Connect made for it (not yet connected); the message box
// and the settings store are the caller's and must outlive the session. Nothing is
// disconnected on destruction: a session ends as its owner ends it.
class HeadlessSession {
 public:
  HeadlessSession(platform::MessageBoxService& messages, platform::SettingsStore& settings,
                  SessionOptions options = {});
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  sim::Excel& excel() { return excel_; }
  const sim::Excel& excel() const { return excel_; }
  // Excel's application as the session's owner sees it, never wrapped.
  host::Application App() const { return host::Application(excel_.Application()); }
  // Reset it to release the add-in without a disconnection.
  std::shared_ptr<addin::Connect>& connect() { return connect_; }

  // OnConnection in the mode given, with the (wrapped) application and the add-in's object.
  void ConnectInMode(int32_t mode);
  void Disconnect(int32_t remove_mode);
  // Clicks the "&Corvane" button on the "Tools" bar; false when there is none to click.
  bool ClickButton();

  std::shared_ptr<dialog::FrmAddIn> dialog() const { return connect_->mfrmDialog(); }
  bool DialogLoaded() const;
  // The view of the latest dialog instance, owned by it; null before one is made.
  dialog::HeadlessView* view() const { return view_; }

  // Presses OK on the open dialog with the host calls counted from then on and the failure
  // injected when given.
  PressedOK PressOK(const std::optional<FailureInjection>& failure = {});

 private:
  sim::Excel excel_;
  platform::PosixFileSystem posix_files_;
  platform::RecordingWindowParent windows_;
  SessionOptions options_;
  dialog::HeadlessView* view_ = nullptr;
  std::shared_ptr<addin::Connect> connect_;
};

// Runs action with the substitute Excel counting its host calls from zero and the failure
// armed when given; returns the calls counted. The count stops and the failure is disarmed
// afterwards, also when action throws.
int64_t CountHostCalls(sim::Excel& excel, const std::optional<FailureInjection>& failure,
                       const std::function<void()>& action);

}  // namespace corvane::cli
