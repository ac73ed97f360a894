// Excess formatting removal: the rows below the last row holding data are cleared and deleted.
#pragma once

#include <optional>

#include "reduce/failure.h"
#include "reduce/run.h"

namespace corvane::reduce {

// What the removal finds on one worksheet and what it does there. The run acts on it and an
// inspection reports it, so both read the worksheet through the same calls.
struct WorksheetMeasure {
  enum class Action {
    kClear,              // rows dataEndRow to the last row of the worksheet go
    kNothingBelowData,   // the last cell is at most one row below the data
    kNoData,             // more than five used rows, but no constant and no formula
    kFiveRowsOrFewer,    // not examined
    kMeasurementFailed,  // a read failed, so nothing is known to lie below the data
  };
  Action action = Action::kMeasurementFailed;
  // UsedRange.Rows.Count, when it was read.
  std::optional<int32_t> usedRangeRows;
  // Set once the worksheet was examined (more than five used rows) and measured. dataEndRow is
  // the first row below every constant, formula, note and shape (notes and shapes are looked
  // for only when the last cell lies below the values).
  int32_t dataEndRow = 0;
  int32_t lastCellRow = 0;
  // For kMeasurementFailed: the host's failure.
  std::optional<Failure> failure;

  // Whether the run shows its "Resetting last Row... " text for the worksheet.
  bool Examined() const;
  // The formatted rows the clearing takes: dataEndRow to lastCellRow (the rows further down,
  // which the cleared range reaches as well, hold nothing); 0 when nothing is cleared.
  int32_t RowsCleared() const;
};

// Measures a worksheet as the removal does: the used range's rows, then for a worksheet of more
// than five used rows the end of its constants and formulas, its last cell, the end of its
// notes and shapes, and dataEndRow.
// Changes nothing and never throws.
WorksheetMeasure MeasureWorksheet(const host::Application& xlapp,
                                  const host::Worksheet& sheet) noexcept;

// Every worksheet of wbRebuilt whose used range is taller than five rows and whose last cell
// lies more than one row below the data loses every row below its data. Failures inside one
// worksheet are not reported: a worksheet whose rows cannot be measured is left alone, so no
// row at or above a constant or a formula is ever cleared. Reaching the worksheets is not
// such a failure and throws.
void RemoveExcessFormatting(const RunContext& context, const Run& run);

}  // namespace corvane::reduce
