// Excess formatting removal: the rows below the last row holding data are cleared and deleted.
#pragma once

#include "reduce/run.h"

namespace corvane::reduce {

// Every worksheet of wbRebuilt whose used range is taller than five rows and whose last cell
// lies more than one row below the data loses every row below its data. Failures inside one
// worksheet are not reported: a worksheet whose rows cannot be measured is left alone, so no
// row at or above a constant or a formula is ever cleared. Reaching the worksheets is not
// such a failure and throws.
void RemoveExcessFormatting(const RunContext& context, const Run& run);

}  // namespace corvane::reduce
