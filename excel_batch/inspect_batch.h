// corvane.exe inspect: every workbook the paths name, looked at through an Excel of its own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "excel_batch/batch_options.h"

namespace corvane::excel_batch {

// Starts one Excel, opens each workbook in it read-only as reduce opens them (links not
// updated, macros disabled, a password nobody has, so that one with a password fails to open
// instead of asking), inspects it with the corvane command's inspection, closes it without
// saving, and prints its summary line on out; then writes the JSON file when asked. Returns
// the exit status of the corvane command's inspect: 0 all inspected in full and none would be
// refused, 3 the run would refuse one, 1 a read failed, 2 a workbook could not be opened (or
// no Excel started) or the JSON file could not be written.
int RunBatchInspect(const BatchOptions& options, const std::vector<std::string>& files,
                    std::ostream& out, std::ostream& err);

}  // namespace corvane::excel_batch
