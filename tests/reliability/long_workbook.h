// A workbook whose reduction is long and talkative: many worksheets with formatting below
// their data, many names and modules, so a run writes many status bar texts (several pages of
// standard error) while it works.
#pragma once

#include "sim/workbook_model.h"

namespace corvane::reliability {

sim::WorkbookModel LongWorkbook();

}  // namespace corvane::reliability
