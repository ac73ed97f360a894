// A reduction run on the substitute Excel, with real files in a fresh folder and the headless
// platform: the fixture every sim-based test of the run shares.
#pragma once

#include <string>
#include <vector>

#include "host/excel.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/headless/scripted_message_box.h"
#include "platform/posix/posix_file_system.h"
#include "platform/synced_folders.h"
#include "reduce/run.h"
#include "reduce/run_outcome.h"
#include "sim/sim.h"
#include "tests/support/call_log.h"
#include "tests/support/recording_dialog.h"
#include "tests/support/temp_folder.h"

namespace corvane::test_support {

class SimRun {
 public:
  SimRun();

  // Writes a workbook file of that JSON text into the folder and opens it.
  host::Workbook Open(const std::string& name, const std::string& json);
  host::Application App() const { return host::Application(excel.Application()); }

  // OK pressed: the whole run; with logging on, every host call it makes goes into log.
  // Returns how the run says it ended.
  reduce::RunOutcome Run();

  // The status bar texts the run put, in order ("<False>" where it handed the bar back).
  std::vector<std::string> StatusTexts() const;
  // The texts of every message box, in order.
  std::vector<std::string> Messages() const;
  // The content a workbook file of the folder holds now.
  sim::WorkbookModel FileContent(const std::string& name) const;

  test_support::TempFolder folder;
  sim::Excel excel;
  platform::PosixFileSystem files;
  platform::ScriptedMessageBox messages;
  platform::MemorySettingsStore settings;
  platform::RecordingWindowParent windows;
  // The cloud sync client's folders, none unless a test adds them.
  platform::ListedSyncedFolders synced;
  RecordingDialog dialog;
  char decimal_separator = '.';
  // A file system standing in for `files` in the run, when set.
  platform::FileSystem* files_override = nullptr;
  bool logging = false;
  CallLog log;
};

}  // namespace corvane::test_support
