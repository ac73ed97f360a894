// corvane reduce: one reduction run of a workbook file through the whole add-in, driven as
// Excel drives it, on the substitute Excel.
#pragma once

#include <iosfwd>

#include "cli/options.h"
#include "cli/run_setup.h"

namespace corvane::cli {

// The terminal the command talks to.
struct Terminal {
  std::ostream& out;  // every message box, the final report included
  std::ostream& err;  // progress (status bar texts) as it happens, and the command's errors
  std::istream& in;   // answers to a Yes/No question
  bool in_is_terminal = false;
  bool err_is_terminal = false;  // progress is then one line redrawn in place
  int err_columns = 80;
};

// Connects the add-in (connect mode 1), clicks its button, ticks the options, presses OK,
// disconnects, and writes the transcript when asked. Returns the exit status of the run's
// outcome (0, 3 or 1), or kTranscriptNotWritten when the transcript could not be written after
// all; throws StartError before anything changes.
int RunReduceCommand(const ReduceOptions& options, Terminal terminal);

}  // namespace corvane::cli
