// Final save and size report: the rebuilt workbook goes back over the workbook's own file.
#pragma once

#include "reduce/run.h"

namespace corvane::reduce {

// Saves the active (rebuilt) workbook as wbFull, removes the run's temporary copy and the
// backup of it that the run's temporary save made, turns screen updating back on and reports
// the size before and after. A temporary file the folder cannot tell about is left, and its
// failure thrown after the report.
void SaveAndReport(RunContext& context, Run& run);

// The report's second line for these sizes in whole kilobytes.
std::string SizeReport(int32_t sizeBeforeKb, int32_t sizeAfterKb);

}  // namespace corvane::reduce
