#include "cli/reduce_command.h"

#include "addin/connect.h"
#include "cli/headless_session.h"
#include "cli/interrupt_signals.h"
#include "cli/run_settings.h"
#include "cli/run_setup.h"
#include "cli/status_bar_tap.h"
#include "cli/terminal_message_box.h"
#include "cli/transcript.h"
#include "host/automation_error.h"
#include "host/excel.h"
#include "host/interrupt_guard.h"
#include "platform/locale.h"

namespace corvane::cli {
namespace {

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

  host::InterruptFlag interrupt;
  std::optional<InterruptSignals> signals;  // installed once the run is sure to start
  Transcript transcript;
  TerminalMessageBox messages(terminal.out, terminal.err, terminal.in, terminal.in_is_terminal,
                              options.answer);
  RunSettingsStore settings(platform::IniSettingsStore::DefaultFile(), terminal.err);
  platform::ListedSyncedFolders synced(ResolveFolders(options.sync_mounts));
  SessionOptions parts;
  parts.synced = &synced;
  parts.decimal_separator = options.decimal_separator.value_or(platform::UserDecimalSeparator());
  // The add-in sees the application through a tap that shows each status bar text at once,
  // and through the interrupt guard.
  parts.wrap_application = [&](const host::Object& application) {
    return host::GuardAgainstInterrupts(
        std::make_shared<StatusBarTap>(application,
                                       [&](const host::Variant& value) {
                                         transcript.status_bar.push_back(value);
                                         if (const std::string* text = value.As<std::string>())
                                           terminal.err << *text << '\n' << std::flush;
                                       }),
        interrupt);
  };
  HeadlessSession session(messages, settings, std::move(parts));
  sim::Excel& excel = session.excel();
  ApplyInstallation(excel, options);
  const host::Application app = session.App();
  if (options.workbook) {
    OpenWorkbook(excel, options);
    if (!options.unsaved)
      if (const std::optional<std::string> note = HardLinkNote(*options.workbook))
        terminal.err << "corvane: " << *note << '\n';
  }
  ApplyExcelSettings(app, options);

  // From here on a signal does not end the program: the run meets it as Excel's Ctrl+Break.
  signals.emplace(interrupt);

  session.ConnectInMode(addin::ext_cm_Startup);
  session.connect()->AddinInstance_OnStartupComplete();

  bool escaped_failure = false;
  try {
    session.ClickButton();
  } catch (const host::AutomationError& failure) {
    terminal.err << "corvane: the add-in's button cannot be clicked: " << failure.Description()
                 << '\n';
    escaped_failure = true;
  }
  const std::shared_ptr<dialog::FrmAddIn> dialog = session.dialog();
  dialog::HeadlessView* view = session.view();
  if (!escaped_failure && (dialog == nullptr || !dialog->IsLoaded() || view == nullptr)) {
    terminal.err << "corvane: the add-in's dialog did not open\n";
    escaped_failure = true;
  }

  if (!escaped_failure) {
    if (options.remove_excess_formatting) view->SetCheck1(dialog::kChecked);
    if (options.clean_code_modules) view->SetCheck2(dialog::kChecked);

    // A signal from now on (or one that came while the dialog opened) fails the run's next
    // host call; the program's own work after the run is left alone.
    interrupt.Arm();
    const PressedOK pressed = session.PressOK(options.inject_failure);
    interrupt.Disarm();
    // The run reports its own failures; one that got out is reported here.
    if (pressed.escaped) {
      terminal.err << "corvane: the run failed: " << *pressed.escaped << '\n';
      escaped_failure = true;
    }
    transcript.host_calls = pressed.host_calls;

    transcript.dialog_loaded = dialog->IsLoaded();
    transcript.cancel_enabled = view->Drawn().cancel_enabled;
    if (view->Drawn().label1_visible) transcript.size_line = view->Drawn().label1;
  }
  transcript.messages = messages.transcript();
  transcript.settings = ReadSettings(app);

  session.Disconnect(addin::ext_dm_HostShutdown);

  transcript.outcome = OutcomeOf(dialog.get(), escaped_failure);
  const int status = ExitStatus(transcript.outcome);
  // The run is over and the workbook may be rewritten: a lost transcript must not hide that.
  const bool transcript_lost =
      options.transcript &&
      !WriteReportFile(*options.transcript, ToJson(transcript), "the transcript", terminal.err);
  // Handlers off before the flag is read: a later signal takes its default action and cannot
  // come between the reading and the end unseen (the session's teardown takes a while).
  signals.reset();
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
