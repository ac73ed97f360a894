#include "cli/reduce_command.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>

#include "addin/connect.h"
#include "cli/batch_command.h"
#include "cli/headless_session.h"
#include "cli/interrupt_signals.h"
#include "cli/progress_line.h"
#include "cli/reduction_check.h"
#include "cli/reduction_summary.h"
#include "cli/run_settings.h"
#include "cli/run_setup.h"
#include "cli/save_faults.h"
#include "cli/status_bar_tap.h"
#include "cli/terminal_message_box.h"
#include "cli/transcript.h"
#include "host/automation_error.h"
#include "host/excel.h"
#include "host/interrupt_guard.h"
#include "platform/locale.h"
#include "platform/posix/regular_file.h"
#include "sim/workbook_file.h"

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

// The largest workbook whose original the check keeps in memory.
constexpr std::size_t kMostCheckedBytes = std::size_t{1} << 30;

std::optional<int64_t> FileBytes(const std::string& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? std::nullopt : std::optional<int64_t>(static_cast<int64_t>(size));
}

// "Book (before Corvane).xlsm" beside "Book.xlsm".
std::string KeptOriginalName(const std::string& workbook) {
  const std::filesystem::path path(workbook);
  return (path.parent_path() /
          (path.stem().string() + " (before Corvane)" + path.extension().string()))
      .string();
}

// The original as the check keeps it: its bytes, and its content as the substitute Excel
// reads it.
struct Original {
  std::string bytes;
  sim::WorkbookModel content;
};

Original KeepOriginal(const std::string& workbook) {
  Original original;
  // Read as Workbooks.Open reads it first, so that a file it cannot open is told in its words.
  try {
    original.content = sim::ReadWorkbookFile(workbook);
  } catch (const host::AutomationError& failure) {
    throw StartError("cannot open " + workbook + ": " + failure.Description());
  }
  try {
    std::optional<std::string> bytes = platform::ReadRegularFile(workbook, kMostCheckedBytes);
    if (!bytes) throw StartError("cannot open " + workbook + ": it went while it was read");
    original.bytes = std::move(*bytes);
  } catch (const platform::RegularFileError& problem) {
    throw StartError(std::string("cannot keep the original of ") + problem.what() +
                     " (a workbook of more than 1 GiB can only be reduced with --no-check)");
  }
  return original;
}

ProgressTotals TotalsOf(const sim::WorkbookModel& model) {
  ProgressTotals totals;
  for (const sim::SheetModel& sheet : model.sheets)
    totals.worksheets += sheet.kind == sim::SheetKind::kWorksheet;
  totals.names = static_cast<int64_t>(model.names.size());
  for (const sim::ModuleModel& module : model.modules)
    totals.modules += module.type != sim::kDocumentModule;
  return totals;
}

// Compares the workbook's file after the run with the original and puts the original back
// when they differ in anything the run does not mean to change.
void CheckReduced(const std::string& workbook, const Original& original, WorkbookSummary& summary,
                  std::ostream& err) {
  std::optional<std::string> now;
  try {
    now = platform::ReadRegularFile(workbook, kMostCheckedBytes);
  } catch (const platform::RegularFileError& problem) {
    summary.differences.push_back(std::string("the reduced file cannot be read: ") +
                                  problem.what());
  }
  if (now && *now == original.bytes) {
    summary.verdict = Verdict::kUnchanged;
    summary.removed = Removed{};
    summary.removed->names_kept = static_cast<int64_t>(original.content.names.size());
    return;
  }
  if (!now && summary.differences.empty()) summary.differences.push_back("the file is gone");
  if (now) {
    try {
      const sim::WorkbookModel reduced = sim::ReadWorkbookFile(workbook);
      summary.differences = Differences(original.content, reduced);
      if (summary.differences.empty()) {
        summary.verdict = Verdict::kPassed;
        summary.removed = WhatWasRemoved(original.content, reduced);
        return;
      }
    } catch (const host::AutomationError& failure) {
      summary.differences.push_back("the reduced file cannot be read back: " +
                                    failure.Description());
    }
  }
  summary.verdict = Verdict::kRestored;
  bool restored = false;
  try {
    if (now)
      platform::ReplaceRegularFile(workbook, original.bytes);
    else
      platform::CreateRegularFile(workbook, original.bytes);
    summary.bytes_after = static_cast<int64_t>(original.bytes.size());
    restored = true;
    err << "corvane: the check found that the reduced " << workbook
        << " does not hold what the original held:\n";
  } catch (const platform::RegularFileError& problem) {
    err << "corvane: the check found that the reduced " << workbook
        << " does not hold what the original held, and the original could not be put back: "
        << problem.what() << "\n";
    // The original must not be lost with this program's memory: a copy beside it, if it can.
    try {
      const std::string rescue = KeptOriginalName(workbook);
      platform::CreateRegularFile(rescue, original.bytes);
      err << "corvane: the original is kept as " << rescue << "\n";
    } catch (const platform::RegularFileError& also) {
      err << "corvane: nor could it be kept beside the workbook: " << also.what() << "\n";
    }
  }
  for (const std::string& difference : summary.differences) err << "  " << difference << '\n';
  if (restored)
    err << "corvane: the original is back in place, byte for byte. Nothing was changed.\n";
}

std::string OnOneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

int RunReduceCommand(const ReduceOptions& given, Terminal terminal) {
  if (IsBatch(given)) return RunBatchCommand(given, terminal);
  ReduceOptions options = given;
  if (options.workbook) options.workbook = ResolveWorkbook(*options.workbook);
  if (options.transcript) options.transcript = ResolveTranscript(*options.transcript);
  CheckTranscriptFile(options);
  if (options.report)
    if (const std::optional<std::string> problem = platform::WriteProblem(*options.report))
      throw StartError("cannot write the report " + *problem);

  const bool checked = options.check && options.workbook && !options.unsaved;
  std::optional<Original> original;
  if (checked) original = KeepOriginal(*options.workbook);
  std::optional<std::string> kept_original;
  if (checked && options.keep_original) {
    kept_original = KeptOriginalName(*options.workbook);
    if (std::filesystem::symlink_status(*kept_original).type() !=
        std::filesystem::file_type::not_found)
      throw StartError(*kept_original + " is there already; it is never replaced");
  }
  const std::optional<int64_t> bytes_before =
      original ? std::optional<int64_t>(original->bytes.size())
               : (options.workbook ? FileBytes(*options.workbook) : std::nullopt);

  ProgressLine progress(terminal.err, terminal.err_is_terminal && !options.batch_child,
                        terminal.err_columns);
  if (original) {
    const ProgressTotals totals = TotalsOf(original->content);
    progress.SetTotals(totals);
    // The batch that started this run shows its counts against these.
    if (options.batch_child)
      terminal.err << "corvane-totals: " << totals.worksheets << ' ' << totals.names << ' '
                   << totals.modules << '\n'
                   << std::flush;
  }

  host::InterruptFlag interrupt;
  std::optional<InterruptSignals> signals;  // installed once the run is sure to start
  Transcript transcript;
  ClearingStream message_out(terminal.out, progress), message_prompt(terminal.err, progress);
  TerminalMessageBox messages(message_out, message_prompt, terminal.in, terminal.in_is_terminal,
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
                                         const std::string* text = value.As<std::string>();
                                         if (text != nullptr && !options.quiet)
                                           progress.Show(*text);
                                       }),
        interrupt);
  };
  HeadlessSession session(messages, settings, std::move(parts));
  sim::Excel& excel = session.excel();
  ApplyInstallation(excel, options);
  if (options.inject_save_fault && options.workbook)
    excel.instruments().SetSaveFault(MakeSaveFault(*options.inject_save_fault, *options.workbook));
  const host::Application app = session.App();
  if (options.workbook) {
    OpenWorkbook(excel, options);
    if (!options.unsaved)
      if (const std::optional<std::string> note = HardLinkNote(*options.workbook))
        terminal.err << "corvane: " << *note << '\n';
  }
  ApplyExcelSettings(app, options);

  if (kept_original) {
    try {
      platform::CreateRegularFile(*kept_original, original->bytes);
    } catch (const platform::RegularFileError& problem) {
      throw StartError(std::string("cannot keep the original as ") + problem.what());
    }
  }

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

  progress.Clear();
  transcript.outcome = OutcomeOf(dialog.get(), escaped_failure);
  int status = ExitStatus(transcript.outcome);

  std::optional<WorkbookSummary> summary;
  if (options.workbook && !options.unsaved) {
    summary.emplace();
    summary->workbook = *options.workbook;
    summary->outcome = transcript.outcome;
    summary->bytes_before = bytes_before;
    summary->bytes_after = FileBytes(*options.workbook);
    summary->host_calls = transcript.host_calls;
    if (!transcript.messages.empty()) summary->message = OnOneLine(transcript.messages.back().text);
    if (dialog && dialog->LastOutcome()) {
      summary->error_number = dialog->LastOutcome()->failure.number;
      summary->error_description = dialog->LastOutcome()->failure.description;
    }
    if (original) {
      CheckReduced(*options.workbook, *original, *summary, terminal.err);
      if (summary->verdict == Verdict::kRestored) {
        status = 1;
        summary->outcome = Outcome::kFailed;
      }
    }
    if (kept_original) {
      std::error_code ignored;
      if (summary->verdict == Verdict::kPassed)
        summary->kept_original = kept_original;
      else
        std::filesystem::remove(*kept_original, ignored);  // the workbook is the original
    }
    // A run that changed nothing has said so in its own message.
    if (summary->outcome == Outcome::kCompleted || summary->verdict == Verdict::kRestored)
      terminal.out << SummaryLine(*summary) << '\n' << std::flush;
  }

  // The run is over and the workbook may be rewritten: a lost transcript must not hide that.
  std::string transcript_json = ToJson(transcript);
  if (summary) {
    nlohmann::ordered_json with_summary = nlohmann::ordered_json::parse(transcript_json);
    with_summary["summary"] = nlohmann::ordered_json::parse(SummaryJson(*summary));
    transcript_json =
        with_summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  }
  bool transcript_lost =
      options.transcript &&
      !WriteReportFile(*options.transcript, transcript_json, "the transcript", terminal.err);
  if (options.report && summary &&
      !WriteReportFile(*options.report, ReportLine(*summary), "the report", terminal.err))
    transcript_lost = true;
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
