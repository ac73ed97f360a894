// A workbook whose reduction is long and talkative: many worksheets with formatting below
// their data, many names and modules, so a run writes many status bar texts (several pages of
// standard error) while it works.
#pragma once

#include "sim/workbook_model.h"

namespace corvane::test_support {

sim::WorkbookModel LongWorkbook();

// One worksheet holding value in A1, formatted over its first 4 columns down to formatted_rows.
sim::WorkbookModel FormattedWorkbook(double value, int32_t formatted_rows = 500);

}  // namespace corvane::test_support
