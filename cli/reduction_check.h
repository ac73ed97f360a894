// The check after a run: the reduced workbook read back and compared with the original, and
// the figures of what the run removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/workbook_model.h"

namespace corvane::cli {

// What the run removed, from the two files themselves.
struct Removed {
  int64_t rows_cleared = 0;            // formatted rows below the data, over all worksheets
  int64_t worksheets_cleared = 0;      // worksheets that lost any
  int64_t ref_names_dropped = 0;       // names that referred to #REF!
  int64_t names_kept = 0;              // names the reduced workbook has
  int64_t compiled_bytes_dropped = 0;  // compiled VBA code
};
Removed WhatWasRemoved(const sim::WorkbookModel& before, const sim::WorkbookModel& after);

// Every difference between the original and the reduced workbook that the run does not mean
// to make, in a person's words ("the formula of Data!B7 is =A1+2; it was =A1+1"), at most a
// few of each kind. The run may remove formatted rows below the data, names that refer to
// #REF! and compiled VBA code; everything else must be as it was: the sheets (names, order,
// kinds, states, code names), every cell's value and formula, the formatting of the rows with
// data, the other names, every module's source, the workbook's protection and backup option,
// and, for a package, every part the substitute Excel does not own, byte for byte.
std::vector<std::string> Differences(const sim::WorkbookModel& before,
                                     const sim::WorkbookModel& after);

// Whether a name refers to #REF! (the names the run drops).
bool RefersToRefError(const sim::NameModel& name);

}  // namespace corvane::cli
