#include "cli/reduce_command.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "addin/connect.h"
#include "cli/addin_object.h"
#include "cli/run_setup.h"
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

constexpr const char* kProgId = "Corvane.Connect";

// False, with the reason on err, when the file could not be written after all.
bool WriteTranscript(const std::string& file_name, const Transcript& transcript,
                     std::ostream& err) {
  std::ofstream file(file_name, std::ios::trunc);
  file << ToJson(transcript);
  file.close();
  if (file) return true;
  err << "corvane: cannot write the transcript " << file_name << ": " << std::strerror(errno)
      << '\n';
  return false;
}

// How the run ended, as the dialog's last run tells it. A failure that kept the run from
// starting, or that got out of it, is a failure too.
Outcome OutcomeOf(const dialog::FrmAddIn* dialog, bool escaped_failure) {
  if (escaped_failure || dialog == nullptr || !dialog->LastOutcome()) return Outcome::kFailed;
  return dialog->LastOutcome()->outcome;
}

template <typename Read>
auto Readable(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const host::AutomationError&) {
    return std::nullopt;
  }
}

Transcript::Settings ReadSettings(const host::Application& app) {
  return {
      Readable([&] { return app.Calculation(); }), Readable([&] { return app.ScreenUpdating(); }),
      Readable([&] { return app.DisplayAlerts(); }), Readable([&] { return app.EnableEvents(); }),
      Readable([&] { return app.ReferenceStyle(); })};
}

}  // namespace

int RunReduceCommand(const ReduceOptions& options, Terminal terminal) {
  CheckTranscriptFile(options);

  sim::Excel excel;
  const host::Application app(excel.Application());
  if (options.workbook) OpenWorkbook(excel, options);
  ApplyExcelSettings(app, options);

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

  transcript.outcome = OutcomeOf(dialog.get(), escaped_failure);
  // The transcript was asked for and checked before the run: not getting it is bad usage too.
  if (options.transcript && !WriteTranscript(*options.transcript, transcript, terminal.err))
    return 2;
  return ExitStatus(transcript.outcome);
}

}  // namespace corvane::cli
