// corvane inspect: what a reduction run would do to each workbook, on the substitute Excel,
// with nothing changed.
#pragma once

#include <iosfwd>

#include "cli/options.h"

namespace corvane::cli {

// Inspects every workbook in turn in one Excel (each opened read-only and closed again), writes
// a summary line per workbook on out and, when asked, the JSON file. Returns 0 when every
// workbook was inspected in full and the run would refuse none, 3 when it would refuse one, 1
// when a read failed, 2 when a workbook cannot be opened or the JSON cannot be written (the
// others are still inspected). Throws StartError before anything is read when the JSON file
// cannot be written.
int RunInspectCommand(const InspectOptions& options, std::ostream& out, std::ostream& err);

}  // namespace corvane::cli
