// The two ends of Excel's state during a run: switching it off and the exit block.
#pragma once

#include <optional>

#include "reduce/failure.h"
#include "reduce/run.h"

namespace corvane::reduce {

// ScreenUpdating, EnableEvents, Calculation (manual) and DisplayAlerts off, in that order.
void SwitchOff(const host::Application& xlapp);

// The one sequence that ends every run not refused by a check: Excel's settings written to fixed
// values (unless a failure came before the run touched them, which leaves them as the user had
// them), the active workbook activated, a pending failure reported (and, once the first save
// has made the user's data safe, the run's half-built workbooks closed without saving and its
// temporary files removed), then the dialog unloaded, its Application released and the add-in
// object asked to hide it.
// A failure of its own, when none was pending, sends it round again with that failure pending;
// a failure while one is pending is ignored and the next step runs. Never throws. Returns the
// failure it ended with pending (the one it was given, or its own), if any.
std::optional<Failure> ExitBlock(RunContext& context, Run& run,
                                 std::optional<Failure> pending) noexcept;

}  // namespace corvane::reduce
