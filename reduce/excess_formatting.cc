#include "reduce/excess_formatting.h"

#include <algorithm>
#include <optional>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"

namespace corvane::reduce {
namespace {

constexpr int32_t kMinimumRowsExamined = 6;
// Numbers, text, logical values and errors.
constexpr int32_t kEveryValueKind =
    host::xlNumbers | host::xlTextValues | host::xlLogical | host::xlErrors;

// One past the lowest row of the range's areas.
int32_t EndRow(const host::Range& range) {
  const host::Areas areas = range.GetAreas();
  const int32_t count = areas.Count();
  int32_t end = 0;
  for (int32_t i = 1; i <= count; ++i) {
    const host::Range area = areas.Item(i);
    end = std::max(end, area.Row() + area.Rows().Count());
  }
  return end;
}

// One past the lowest row of the cells SpecialCells finds; nothing when Excel refused the
// lookup with 1004. That is how it says it found no such cells, in the words of its own
// language, and also how it refuses for other reasons ("Selection is too large." for a result
// of too many areas), so a refusal alone says nothing about where the data ends. Any other
// failure is passed on, so that the worksheet is left alone.
std::optional<int32_t> EndRowOfSpecialCells(const host::Range& cells, int32_t type,
                                            host::Variant value = kEveryValueKind) {
  host::Range found;
  try {
    found = cells.SpecialCells(type, value);
  } catch (const host::AutomationError& error) {
    if (error.Number() == host::kErrApplicationDefined) return std::nullopt;
    throw;
  }
  return EndRow(found);
}

// The lowest row holding a constant or a formula, 0 when none does, asked without reading any
// text of Excel's: the search for anything, backwards from the first cell, meets the last such
// cell first.
int32_t LastRowHoldingData(const host::Range& cells) {
  const host::Range last = cells.Find("*", cells.Item(1, 1), host::xlFormulas, host::xlPart,
                                      host::xlByRows, host::xlPrevious, false);
  return last ? last.Row() : 0;
}

// A refused lookup counts as finding none only when every row holding data lies above what the
// other lookup found; throws when that is not so, so that the worksheet is left alone.
void ConfirmRefusedLookups(const host::Range& cells, std::optional<int32_t> constEndRow,
                           std::optional<int32_t> formulaEndRow) {
  if (constEndRow && formulaEndRow) return;
  const int32_t found_end = std::max(constEndRow.value_or(0), formulaEndRow.value_or(0));
  const int32_t last_data_row = LastRowHoldingData(cells);
  if (last_data_row != 0 && last_data_row >= found_end)
    throw host::AutomationError(host::kErrApplicationDefined,
                                "A lookup was refused with data below what was found");
}

// One past the lowest row of the notes; 0 when there are none. Excel refuses the lookup with
// 1004 when it finds no note, and for other reasons too: a refusal counts as "no notes" only
// when the search for any note's text, backwards from the first cell, finds none.
int32_t NotesEndRow(const host::Range& cells) {
  if (const std::optional<int32_t> end =
          EndRowOfSpecialCells(cells, host::xlCellTypeComments, host::Variant::Missing()))
    return *end;
  const host::Range note = cells.Find("*", cells.Item(1, 1), host::xlComments, host::xlPart,
                                      host::xlByRows, host::xlPrevious, false);
  if (note)
    throw host::AutomationError(host::kErrApplicationDefined,
                                "The notes lookup was refused while the worksheet has notes");
  return 0;
}

// One past the lowest row a shape covers (pictures, charts, buttons); 0 when there are none.
int32_t ShapesEndRow(const host::Worksheet& sheet) {
  int32_t end = 0;
  for (const host::Shape& shape : sheet.GetShapes().All())
    end = std::max(end, shape.BottomRightCell().Row() + 1);
  return end;
}

// Fills the measure in as the reads come; throws at the first one that fails.
void Measure(const host::Application& xlapp, const host::Worksheet& sheet,
             WorksheetMeasure& measure) {
  using Action = WorksheetMeasure::Action;
  measure.usedRangeRows = sheet.UsedRange().Rows().Count();
  if (*measure.usedRangeRows < kMinimumRowsExamined) {
    measure.action = Action::kFiveRowsOrFewer;
    return;
  }
  const host::Range cells = sheet.Cells();
  const std::optional<int32_t> constEndRow = EndRowOfSpecialCells(cells, host::xlCellTypeConstants);
  std::optional<int32_t> formulaEndRow = 0;
  // Find sees "=" in text constants too; the formula lookup then finds no formula.
  const host::Range first_formula = cells.Find("=", cells.Item(1, 1), host::xlFormulas,
                                               host::xlPart, host::xlByRows, host::xlNext, false);
  if (first_formula) formulaEndRow = EndRowOfSpecialCells(cells, host::xlCellTypeFormulas);
  ConfirmRefusedLookups(cells, constEndRow, formulaEndRow);
  const int32_t lastCellRow = cells.SpecialCells(host::xlCellTypeLastCell).Row();
  int32_t dataEndRow = xlapp.Max(formulaEndRow.value_or(0), constEndRow.value_or(0));
  // Notes and shapes below the values keep their rows; asked only where rows would go.
  if (lastCellRow > dataEndRow)
    dataEndRow = std::max({dataEndRow, NotesEndRow(cells), ShapesEndRow(sheet)});
  measure.lastCellRow = lastCellRow;
  measure.dataEndRow = dataEndRow;
  // There is no row 0 to start from when the worksheet holds no data at all.
  if (dataEndRow <= 0)
    measure.action = Action::kNoData;
  else if (lastCellRow > dataEndRow)
    measure.action = Action::kClear;
  else
    measure.action = Action::kNothingBelowData;
}

void ClearRowsBelowData(const host::Worksheet& sheet, int32_t dataEndRow) {
  host::Range below;
  try {
    const host::Range rows = sheet.Rows();
    const host::Range first = rows.Item(dataEndRow);
    const host::Range last = rows.Item(rows.Count());
    below = sheet.GetRange(first, last);
  } catch (...) {
    return;
  }
  Skipping([&] { below.Clear(); });
  Skipping([&] { below.Delete(); });
}

void RemoveFromWorksheet(const host::Application& xlapp, const host::Worksheet& sheet) noexcept {
  const WorksheetMeasure measure = MeasureWorksheet(xlapp, sheet);
  if (!measure.Examined()) return;
  Skipping([&] {
    xlapp.SetStatusBar("Resetting last Row... " + std::to_string(measure.lastCellRow) +
                       ".... in  " + sheet.Name());
  });
  if (measure.action == WorksheetMeasure::Action::kClear)
    ClearRowsBelowData(sheet, measure.dataEndRow);
}

}  // namespace

bool WorksheetMeasure::Examined() const {
  return action != Action::kFiveRowsOrFewer && action != Action::kMeasurementFailed;
}

int32_t WorksheetMeasure::RowsCleared() const {
  return action == Action::kClear ? lastCellRow - dataEndRow + 1 : 0;
}

WorksheetMeasure MeasureWorksheet(const host::Application& xlapp,
                                  const host::Worksheet& sheet) noexcept {
  WorksheetMeasure measure;
  try {
    Measure(xlapp, sheet, measure);
  } catch (...) {
    // Not measured, so nothing is known to lie below the data.
    measure.action = WorksheetMeasure::Action::kMeasurementFailed;
    measure.dataEndRow = 0;
    measure.lastCellRow = 0;
    measure.failure.emplace(CaughtFailure());
  }
  return measure;
}

void RemoveExcessFormatting(const RunContext& context, const Run& run) {
  for (const host::Worksheet& sheet : run.wbRebuilt.GetWorksheets().All())
    RemoveFromWorksheet(context.xlapp, sheet);
}

}  // namespace corvane::reduce
