#include "cli/reduce_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "addin/connect.h"
#include "cli/addin_object.h"
#include "cli/status_bar_tap.h"
#include "cli/terminal_message_box.h"
#include "cli/transcript.h"
#include "dialog/headless/headless_view.h"
#include "host/automation_error.h"
#include "host/excel.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/locale.h"
#include "platform/posix/ini_settings_store.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgId = "Corvane.Connect";
constexpr const char* kErrorReportStart = "Error Number : ";

std::string FileProblem(const fs::path& path) {
  return path.string() + ": " + std::strerror(errno);
}

// The workbook's file as the host names it: an absolute POSIX path, since the run builds the
// names of its other files from the workbook's folder.
std::string HostFileName(const std::string& workbook) {
  if (workbook.find('\\') != std::string::npos)
    throw StartError("cannot open " + workbook +
                     ": a file name with a backslash cannot be used here, since the host "
                     "separates folders with it");
  std::error_code error;
  fs::path absolute = fs::absolute(workbook, error);
  if (error) throw StartError("cannot open " + workbook + ": " + error.message());
  return absolute.lexically_normal().string();
}

std::string ReadWholeFile(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  if (!file) throw StartError("cannot open " + FileProblem(file_name));
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw StartError("cannot read " + FileProblem(file_name));
  return content.str();
}

// Opens the workbook as the options say and makes it active; its failure is the reason the
// run cannot start.
void OpenWorkbook(sim::Excel& excel, const ReduceOptions& options) {
  const std::string file_name = HostFileName(*options.workbook);
  try {
    host::Workbook workbook(options.unsaved ? excel.NewWorkbookFromJson(ReadWholeFile(file_name))
                                            : excel.OpenWorkbook(file_name));
    if (options.hidden) excel.SetWorkbookWindowVisible(workbook.Name(), false);
  } catch (const host::AutomationError& failure) {
    throw StartError("cannot open " + *options.workbook + ": " + failure.Description());
  }
}

// Checked before the run, without touching the file, so a run whose transcript cannot be
// written does not start and a run that cannot start leaves no file behind.
void CheckTranscriptFile(const ReduceOptions& options) {
  if (!options.transcript) return;
  const fs::path transcript = fs::absolute(*options.transcript);
  std::error_code error;
  if (options.workbook && fs::equivalent(transcript, *options.workbook, error))
    throw StartError("the transcript " + transcript.string() + " would overwrite the workbook");
  if (fs::is_directory(transcript, error))
    throw StartError("cannot write the transcript " + transcript.string() + ": it is a folder");
  const bool exists = fs::exists(transcript, error);
  const fs::path checked = exists ? transcript : transcript.parent_path();
  if (access(checked.c_str(), W_OK) != 0)
    throw StartError("cannot write the transcript " + FileProblem(checked));
}

void WriteTranscript(const ReduceOptions& options, const Transcript& transcript) {
  std::ofstream file(*options.transcript, std::ios::trunc);
  file << ToJson(transcript);
  file.close();
  if (!file) throw StartError("cannot write the transcript " + FileProblem(*options.transcript));
}

bool StartsWith(const std::string& text, std::string_view start) {
  return text.compare(0, start.size(), start) == 0;
}

// How the run ended, from what it left behind: a failure is reported in the exit block's
// "Error Number : " message; a refusal returns before the exit block, so the dialog stays
// loaded; the No answer goes to the exit block without a failure.
Outcome OutcomeOf(const Transcript& transcript, bool escaped_failure) {
  bool declined = false;
  for (const TerminalMessageBox::Shown& shown : transcript.messages) {
    if (StartsWith(shown.text, kErrorReportStart)) return Outcome::kFailed;
    if (shown.buttons == platform::Buttons::kYesNo)
      declined = shown.answer == platform::Answer::kNo;
  }
  if (escaped_failure) return Outcome::kFailed;
  if (transcript.dialog_loaded) return Outcome::kRefused;
  return declined ? Outcome::kDeclined : Outcome::kCompleted;
}

template <typename Read>
auto Readable(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const host::AutomationError&) {
    return std::nullopt;
  }
}

// Whether a run will reach its password question: the workbook passes the checks that come
// before it, in their order (a visible window, a saved file, a project open for viewing, an
// unprotected structure) and has a password.
bool WillAskAboutPasswords(const host::Application& app) {
  try {
    bool visible = false;
    for (const host::Window& window : app.GetWindows().All()) visible = visible || window.Visible();
    if (!visible) return false;
    const host::Workbook workbook = app.ActiveWorkbook();
    return !workbook.Path().empty() && workbook.GetVBProject().Protection() != 1 &&
           !workbook.ProtectStructure() && workbook.HasPassword();
  } catch (const host::AutomationError&) {
    return false;  // the run meets the same failure first and reports it
  }
}

Transcript::Settings ReadSettings(const host::Application& app) {
  return {
      Readable([&] { return app.Calculation(); }), Readable([&] { return app.ScreenUpdating(); }),
      Readable([&] { return app.DisplayAlerts(); }), Readable([&] { return app.EnableEvents(); }),
      Readable([&] { return app.ReferenceStyle(); })};
}

// Excel's settings as the user had them before the run; Excel refuses some of them with no
// workbook open, and a run that cannot start as asked does not start.
void ApplySetting(const char* option, const std::function<void()>& apply) {
  try {
    apply();
  } catch (const host::AutomationError& failure) {
    throw StartError(std::string("cannot apply ") + option + ": " + failure.Description());
  }
}

}  // namespace

int RunReduceCommand(const ReduceOptions& options, Terminal terminal) {
  CheckTranscriptFile(options);

  sim::Excel excel;
  const host::Application app(excel.Application());
  if (options.workbook) OpenWorkbook(excel, options);
  if (options.calculation)
    ApplySetting("--calculation", [&] { app.SetCalculation(*options.calculation); });
  if (options.reference_style)
    ApplySetting("--reference-style", [&] { app.SetReferenceStyle(*options.reference_style); });

  // The run asks before it drops a workbook's passwords. Without a terminal nobody could
  // answer, so such a run does not start at all.
  if (!options.answer && !terminal.in_is_terminal && WillAskAboutPasswords(app))
    throw StartError(
        "the workbook has a password for open or write, and the run asks before it drops it; "
        "there is no terminal on standard input to answer on: pass --yes or --no");

  Transcript transcript;
  platform::PosixFileSystem files;
  TerminalMessageBox messages(terminal.out, terminal.err, terminal.in, terminal.in_is_terminal,
                              options.answer);
  platform::IniSettingsStore settings(platform::IniSettingsStore::DefaultFile());
  platform::RecordingWindowParent windows;
  const platform::Services services{
      &files, &messages, &settings, &windows,
      options.decimal_separator.value_or(platform::UserDecimalSeparator())};

  // The add-in sees the application through a tap that shows each status bar text at once.
  auto tapped_app =
      std::make_shared<StatusBarTap>(excel.Application(), [&](const host::Variant& value) {
        transcript.status_bar.push_back(value);
        if (const std::string* text = value.As<std::string>())
          terminal.err << *text << '\n' << std::flush;
      });

  dialog::HeadlessView* view = nullptr;
  std::shared_ptr<addin::Connect> connect = addin::Connect::Create(services, [&view] {
    auto made = std::make_unique<dialog::HeadlessView>();
    view = made.get();
    return made;
  });
  connect->AddinInstance_OnConnection(tapped_app, addin::ext_cm_Startup,
                                      std::make_shared<AddInObject>(kProgId));
  connect->AddinInstance_OnStartupComplete();

  bool escaped_failure = false;
  try {
    excel.ClickControl(addin::kToolsBarName, addin::kButtonTag);
  } catch (const host::AutomationError& failure) {
    terminal.err << "corvane: the add-in's button cannot be clicked: " << failure.Description()
                 << '\n';
    escaped_failure = true;
  }
  const std::shared_ptr<dialog::FrmAddIn> dialog = connect->mfrmDialog();
  if (!escaped_failure && (dialog == nullptr || !dialog->IsLoaded() || view == nullptr)) {
    terminal.err << "corvane: the add-in's dialog did not open\n";
    escaped_failure = true;
  }

  if (!escaped_failure) {
    if (options.remove_excess_formatting) view->SetCheck1(dialog::kChecked);
    if (options.clean_code_modules) view->SetCheck2(dialog::kChecked);

    sim::Instruments& instruments = excel.instruments();
    instruments.ResetCounts();
    instruments.SetCounting(true);
    if (options.inject_failure)
      instruments.FailNthCall(options.inject_failure->call, options.inject_failure->number,
                              options.inject_failure->description);
    try {
      view->ClickOK();
    } catch (const std::exception& failure) {
      // The run reports its own failures; one that got out is reported here.
      terminal.err << "corvane: the run failed: " << failure.what() << '\n';
      escaped_failure = true;
    }
    transcript.host_calls = instruments.TotalCalls();
    instruments.SetCounting(false);
    instruments.ClearFaults();

    transcript.dialog_loaded = dialog->IsLoaded();
    transcript.cancel_enabled = view->Drawn().cancel_enabled;
    if (view->Drawn().label1_visible) transcript.size_line = view->Drawn().label1;
  }
  transcript.messages = messages.transcript();
  transcript.settings = ReadSettings(app);

  connect->AddinInstance_OnDisconnection(addin::ext_dm_HostShutdown);

  transcript.outcome = OutcomeOf(transcript, escaped_failure);
  if (options.transcript) WriteTranscript(options, transcript);
  return ExitStatus(transcript.outcome);
}

}  // namespace corvane::cli
