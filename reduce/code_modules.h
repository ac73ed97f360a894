// Code module cleaning: every component but the document modules is exported, removed and
// imported again, which leaves its compiled cache behind.
#pragma once

#include "reduce/run.h"

namespace corvane::reduce {

// Cleans each component wbRebuilt's project holds when the pass starts, once. Export files go
// beside the workbook as NAME.txt (a user form adds NAME.frx) and are deleted after the
// import; when a file of such a name is already there, the component is exported into a fresh
// folder of the run's own instead, so that no file of the user's is overwritten or deleted.
void CleanCodeModules(const RunContext& context, const Run& run);

}  // namespace corvane::reduce
