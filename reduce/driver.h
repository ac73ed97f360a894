// Reducefilesize: the whole reduction run behind the dialog's OK button.
#pragma once

#include "reduce/run.h"
#include "reduce/run_outcome.h"

namespace corvane::reduce {

// Checks the active workbook in a fixed order and refuses what it cannot process (returning
// with nothing changed and the dialog open), asks before passwords are dropped, then switches
// Excel's settings off and rebuilds, optionally cleans, saves and reports, ending in the exit
// block. Never throws: a failure at any point after the checks began ends in the exit block,
// which reports it; before the first save it discards nothing, since nothing is lost yet.
// Returns how the run ended.
RunOutcome Reducefilesize(RunContext& context) noexcept;

}  // namespace corvane::reduce
