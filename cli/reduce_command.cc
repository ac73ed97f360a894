#include "cli/reduce_command.h"

#include "addin/connect.h"
#include "cli/addin_object.h"
#include "cli/interrupt_signals.h"
#include "cli/run_settings.h"
#include "cli/run_setup.h"
#include "cli/status_bar_tap.h"
#include "cli/terminal_message_box.h"
#include "cli/transcript.h"
#include "dialog/headless/headless_view.h"
#include "host/automation_error.h"
#include "host/excel.h"
#include "host/interrupt_guard.h"
#include "platform/headless/recording_window_parent.h"
#include "platform/locale.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/regular_file.h"
#include "sim/sim.h"

namespace corvane::cli {
namespace {

constexpr const char* kProgId = "Corvane.Connect";

// False, with the reason on err, when the file could not be written after all.
bool WriteTranscript(const std::string& file_name, const Transcript& transcript,
                     std::ostream& err) {
  try {
    platform::WriteRegularFile(file_name, ToJson(transcript));
    return true;
  } catch (const platform::RegularFileError& problem) {
    err << "corvane: cannot write the transcript " << problem.what() << '\n';
    return false;
  }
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

int RunReduceCommand(const ReduceOptions& given, Terminal terminal) {
  ReduceOptions options = given;
  if (options.workbook) options.workbook = ResolveWorkbook(*options.workbook);
  if (options.transcript) options.transcript = ResolveTranscript(*options.transcript);
  CheckTranscriptFile(options);

  sim::Excel excel;
  ApplyInstallation(excel, options);
  const host::Application app(excel.Application());
  if (options.workbook) OpenWorkbook(excel, options);
  ApplyExcelSettings(app, options);

  // The run asks before it drops a workbook's passwords. Without a terminal nobody could
  // answer, so such a run does not start at all.
  if (!options.answer && !terminal.in_is_terminal && WillAskAboutPasswords(app))
    throw StartError(
        "the workbook has a password for open or write, and the run asks before it drops it; "
        "there is no terminal on standard input to answer on: pass --yes or --no");

  // From here on a signal does not end the program: the run meets it as Excel's Ctrl+Break.
  host::InterruptFlag interrupt;
  const InterruptSignals signals(interrupt);

  Transcript transcript;
  platform::PosixFileSystem files;
  TerminalMessageBox messages(terminal.out, terminal.err, terminal.in, terminal.in_is_terminal,
                              options.answer);
  RunSettingsStore settings(platform::IniSettingsStore::DefaultFile(), terminal.err);
  platform::RecordingWindowParent windows;
  const platform::Services services{
      &files, &messages, &settings, &windows,
      options.decimal_separator.value_or(platform::UserDecimalSeparator())};

  // The add-in sees the application through a tap that shows each status bar text at once,
  // and through the interrupt guard.
  const host::Object tapped_app = host::GuardAgainstInterrupts(
      std::make_shared<StatusBarTap>(excel.Application(),
                                     [&](const host::Variant& value) {
                                       transcript.status_bar.push_back(value);
                                       if (const std::string* text = value.As<std::string>())
                                         terminal.err << *text << '\n' << std::flush;
                                     }),
      interrupt);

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
    // A signal from now on (or one that came while the dialog opened) fails the run's next
    // host call; the program's own work after the run is left alone.
    interrupt.Arm();
    try {
      view->ClickOK();
    } catch (const std::exception& failure) {
      // The run reports its own failures; one that got out is reported here.
      terminal.err << "corvane: the run failed: " << failure.what() << '\n';
      escaped_failure = true;
    }
    interrupt.Disarm();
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
  const int status = ExitStatus(transcript.outcome);
  // The run is over and the workbook may be rewritten: a lost transcript must not hide that.
  const bool transcript_lost =
      options.transcript && !WriteTranscript(*options.transcript, transcript, terminal.err);
  if (const int signal = interrupt.Cause()) {
    terminal.err << "corvane: interrupted by " << SignalName(signal) << "; the run "
                 << OutcomeName(transcript.outcome)
                 << (interrupt.CallFailed() ? "" : " before the interruption reached it") << '\n';
    return InterruptedStatus(signal);
  }
  if (transcript_lost) {
    terminal.err << "corvane: the run " << OutcomeName(transcript.outcome) << " (exit status "
                 << status << ") but its transcript was not written\n";
    return kTranscriptNotWritten;
  }
  return status;
}

}  // namespace corvane::cli
