#include "excel_batch/workbook_run.h"

#include <sstream>

#include "cli/status_bar_tap.h"
#include "cli/terminal_message_box.h"
#include "dialog/dialog_owner.h"
#include "dialog/frm_add_in.h"
#include "dialog/headless/headless_view.h"
#include "excel_batch/no_link_updates.h"
#include "excel_batch/quiet_open.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/locale.h"
#include "platform/win32/registry_synced_folders.h"
#include "platform/win32/win32_file_system.h"
#include "reduce/failure.h"
#include "reduce/kilobytes.h"
#include "reduce/run.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using winapi::Utf8ToUtf16;

// The dialog's myConnect in a batch: the Excel it works on, and Hide as Connect.Hide does it
// (the dialog unloads). There is no add-in connection and no button.
class BatchOwner : public dialog::DialogOwner {
 public:
  explicit BatchOwner(host::Object application) : application_(std::move(application)) {}
  void SetDialog(std::weak_ptr<dialog::FrmAddIn> dialog) { dialog_ = std::move(dialog); }

  host::Object OfficeApp() override { return application_; }
  void Hide() override {
    if (auto dialog = dialog_.lock()) dialog->Unload();
  }

 private:
  host::Object application_;
  std::weak_ptr<dialog::FrmAddIn> dialog_;
};

std::optional<int32_t> KilobytesOf(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(Utf8ToUtf16(file).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  const int64_t bytes = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  try {
    return reduce::WholeKilobytes(bytes);
  } catch (...) {
    return std::nullopt;
  }
}

// Why a workbook is not to be opened for a run, or nothing. Excel would open a read-only or
// locked file read-only, and the run's saves would then fail or go elsewhere.
std::optional<std::string> ReasonNotToOpen(const std::string& file) {
  const std::wstring name = Utf8ToUtf16(file);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return "the file is read-only";
  // Opened for writing without sharing it for writing: fails while anyone else writes to it
  // or holds it open as Excel holds the workbooks it has open.
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
      return "the file is open in another program or locked by another user";
    if (error == ERROR_ACCESS_DENIED) return "the file cannot be written";
    return std::nullopt;  // Excel's Open reports it
  }
  CloseHandle(handle);
  return std::nullopt;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  std::string squeezed;
  for (char c : text)
    if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed.push_back(c);
  return squeezed;
}

// The one place where the Excel handed to the run is wrapped: the status bar tap shows its
// progress, the interrupt guard fails the next host call once the user pressed Ctrl+C, and
// the run's re-open asks nothing about links.
host::Object HostForRun(const host::Object& application, host::InterruptFlag& interrupt,
                        cli::Transcript& transcript, const Progress& progress) {
  return host::GuardAgainstInterrupts(
      std::make_shared<cli::StatusBarTap>(WithoutLinkUpdatesOnOpen(application),
                                          [&transcript, &progress](const host::Variant& value) {
                                            transcript.status_bar.push_back(value);
                                            if (const std::string* text = value.As<std::string>())
                                              progress(*text);
                                          }),
      interrupt);
}

void Fail(WorkbookResult& result, const reduce::Failure& failure) {
  result.outcome = reduce::Outcome::kFailed;
  result.failure = failure;
  result.message =
      "Error Number : " + std::to_string(failure.number) + " " + OneLine(failure.description);
  result.excel_gone = result.excel_gone || IsExcelGone(failure.number);
}

void RunDialog(ExcelInstance& excel, const BatchOptions& options, host::InterruptFlag& interrupt,
               const Progress& progress, WorkbookResult& result) {
  std::ostringstream shown, prompt;
  std::istringstream no_input;
  cli::TerminalMessageBox messages(shown, prompt, no_input, false, options.answer.value_or(false));
  platform::win32::Win32FileSystem files;
  platform::MemorySettingsStore settings;
  platform::RecordingWindowParent windows;        // the dialog is attached to no window of Excel
  platform::win32::RegistrySyncedFolders synced;  // for workbooks Excel reports by web address
  platform::Services services{&files, &messages, &settings, &windows,
                              platform::UserDecimalSeparator()};
  services.synced = &synced;

  auto owner = std::make_shared<BatchOwner>(
      HostForRun(excel.app().object(), interrupt, result.transcript, progress));
  auto made_view = std::make_unique<dialog::HeadlessView>();
  dialog::HeadlessView& view = *made_view;
  auto frm = std::make_shared<dialog::FrmAddIn>(services, std::move(made_view));
  owner->SetDialog(frm);
  frm->SetMyConnect(owner);
  frm->Show();
  if (!frm->IsLoaded()) {
    Fail(result, {host::kErrObjectVariableNotSet, "the dialog did not load"});
    return;
  }
  if (options.remove_excess_formatting) view.SetCheck1(dialog::kChecked);
  if (options.clean_code_modules) view.SetCheck2(dialog::kChecked);
  // An interruption from now on (or one that came while the workbook opened) fails the run's
  // next host call; this program's own calls after the run are left alone.
  interrupt.Arm();
  try {
    view.ClickOK();
  } catch (...) {
    Fail(result, reduce::CaughtFailure());
  }
  interrupt.Disarm();
  cli::Transcript& transcript = result.transcript;
  transcript.messages = messages.transcript();
  transcript.dialog_loaded = frm->IsLoaded();
  transcript.cancel_enabled = view.Drawn().cancel_enabled;
  if (view.Drawn().label1_visible) transcript.size_line = view.Drawn().label1;
  if (frm->IsLoaded()) frm->Unload();  // a refused run leaves it open, as Cancel would close it
  if (!messages.transcript().empty()) result.message = OneLine(messages.transcript().back().text);

  const std::optional<reduce::RunOutcome>& said = frm->LastOutcome();
  if (result.failure.number != 0 || !said) {
    if (result.failure.number == 0) Fail(result, {51, "the run did not start"});
    return;
  }
  result.outcome = said->outcome;
  if (said->outcome == reduce::Outcome::kFailed) {
    result.failure = said->failure;
    result.excel_gone = IsExcelGone(said->failure.number);
  }
}

void CloseEveryWorkbook(ExcelInstance& excel, WorkbookResult& result) {
  try {
    for (const host::Workbook& workbook : excel.app().OpenWorkbooks())
      workbook.CloseWithoutSaving();
  } catch (...) {
    const reduce::Failure failure = reduce::CaughtFailure();
    if (IsExcelGone(failure.number)) result.excel_gone = true;
    if (result.outcome != reduce::Outcome::kFailed) Fail(result, failure);
  }
}

}  // namespace

void MarkTimedOut(WorkbookResult& result, std::chrono::milliseconds limit) {
  constexpr int32_t kTimedOut = static_cast<int32_t>(0x800705B4);  // ERROR_TIMEOUT
  result.timed_out = true;
  result.excel_gone = true;
  result.transcript.outcome = reduce::Outcome::kFailed;
  Fail(result, {kTimedOut, "Excel did not finish the workbook within the time limit of " +
                               std::to_string(limit.count() / 1000) + " seconds and was ended"});
}

WorkbookResult NotStarted(const std::string& file, const reduce::Failure& failure) {
  WorkbookResult result;
  result.file = file;
  result.size_before_kb = result.size_after_kb = KilobytesOf(file);
  Fail(result, failure);
  return result;
}

WorkbookResult ReduceWorkbook(ExcelInstance& excel, const std::string& file,
                              const BatchOptions& options, BatchInterruption& interruption,
                              const Progress& progress) noexcept {
  WorkbookResult result;
  // Declared before everything of the run, which holds it through the guard.
  host::InterruptFlag interrupt;
  try {
    const RunInterruption current(interruption, interrupt);
    result.file = file;
    result.size_before_kb = KilobytesOf(file);
    const int64_t calls_before = excel.calls();
    if (std::optional<std::string> reason = ReasonNotToOpen(file)) {
      result.outcome = reduce::Outcome::kRefused;
      result.message = *reason;
    } else {
      try {
        excel.Prepare();
        if (AlreadyOpen(excel.app(), file)) {
          result.outcome = reduce::Outcome::kRefused;
          result.message = "a workbook of that name is already open in Excel";
        } else {
          excel.app().OpenQuietly(file, PasswordNobodyHas());
          RunDialog(excel, options, interrupt, progress, result);
        }
      } catch (const host::AutomationError& error) {
        if (IsWrongPassword(error)) {
          result.outcome = reduce::Outcome::kRefused;
          result.message = kHasPassword;
        } else {
          Fail(result, reduce::CaughtFailure());
        }
      } catch (...) {
        Fail(result, reduce::CaughtFailure());
      }
      if (!result.excel_gone) CloseEveryWorkbook(excel, result);
    }
    result.host_calls = excel.calls() - calls_before;
    result.transcript.host_calls = result.host_calls;
    result.transcript.outcome = result.outcome;
    result.size_after_kb = KilobytesOf(file);
  } catch (...) {
    Fail(result, reduce::CaughtFailure());
  }
  if (result.excel_gone) excel.MarkGone();
  return result;
}

}  // namespace corvane::excel_batch
