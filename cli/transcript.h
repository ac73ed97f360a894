// What a reduction run from the command line did, and its JSON form (--transcript).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/terminal_message_box.h"
#include "host/variant.h"
#include "reduce/run_outcome.h"

namespace corvane::cli {

// How a run ended (the run's own word for it), with the command's exit status for each.
using Outcome = reduce::Outcome;
int ExitStatus(Outcome outcome);
// The run ended (its own status is said on standard error) but the transcript asked for could
// not be written.
inline constexpr int kTranscriptNotWritten = 4;
const char* OutcomeName(Outcome outcome);

struct Transcript {
  // Excel's settings after the run; one Excel refuses to read (Calculation, when no workbook
  // is open) is left out and written as null.
  struct Settings {
    std::optional<int32_t> calculation;
    std::optional<bool> screen_updating;
    std::optional<bool> display_alerts;
    std::optional<bool> enable_events;
    std::optional<int32_t> reference_style;
  };

  Outcome outcome = Outcome::kFailed;
  std::vector<TerminalMessageBox::Shown> messages;
  // Every value written to the status bar, in order: texts, and False for the hand-back.
  std::vector<host::Variant> status_bar;
  // The size line the run showed in the dialog, if it got that far.
  std::optional<std::string> size_line;
  bool dialog_loaded = false;
  bool cancel_enabled = true;
  Settings settings;
  // Host calls from the moment OK was pressed to the end of the run.
  int64_t host_calls = 0;
};

// One JSON object, in the key order README.md's "The corvane command" lists for --transcript
// (outcome, messages, status bar, size line, the dialog's state, settings, host calls), ending
// in a line feed.
std::string ToJson(const Transcript& transcript);

}  // namespace corvane::cli
