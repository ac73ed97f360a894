// The workbook rebuild: saved in place, stripped to a placeholder sheet with no names, saved
// under the temporary name, and refilled with every sheet of the saved file.
#pragma once

#include "reduce/run.h"

namespace corvane::reduce {

// Sets sizeBeforeKb, resets the used ranges and makes the first save (after which run.armed
// is true), then hides the VBA editor, disables Cancel, strips and refills the workbook and
// sets wbRebuilt. A failure before the first save leaves the user's workbook as it was.
void RebuildWorkbook(RunContext& context, Run& run);

}  // namespace corvane::reduce
