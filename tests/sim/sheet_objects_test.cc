// Notes, shapes and tables of a worksheet in the substitute Excel: what the formatting removal
// and the rebuild meet, held to what Excel does with them.
#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using host::Range;
using host::Worksheet;
using test_support::ErrorOf;
using test_support::WorkbookFileText;

// A worksheet "Data" with values in A1:A3, notes on B5 and C300 and two shapes.
struct ObjectsFixture {
  Excel excel;
  Worksheet sheet;
  ObjectsFixture() {
    host::Workbook workbook(excel.NewWorkbookFromJson(WorkbookFileText({R"j({"name": "Data",
        "cells": {"A1": 1, "A2": 2, "A3": 3},
        "notes": [{"cell": "C300", "author": "Ann", "text": "check the total"},
                  {"cell": "B5", "text": "source: ledger"}],
        "shapes": [{"name": "Logo", "from": "B2", "to": "D8"},
                   {"name": "Chart 1", "kind": "chart", "from": "E390", "to": "K400"}]})j"})));
    sheet = workbook.GetWorksheets().All()[0];
  }
  SheetModel Content() { return excel.WorkbookContent("Book1").sheets[0]; }
  std::vector<std::pair<int32_t, int32_t>> NoteCells() {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (const NoteModel& note : Content().notes) cells.emplace_back(note.row, note.column);
    return cells;
  }
  std::vector<std::array<int32_t, 2>> ShapeRows() {
    std::vector<std::array<int32_t, 2>> rows;
    for (const ShapeModel& shape : Content().shapes)
      rows.push_back({shape.top_row, shape.bottom_row});
    return rows;
  }
  void DeleteRows(int32_t first, int32_t last) {
    sheet.GetRange(sheet.Rows().Item(first), sheet.Rows().Item(last)).Delete();
  }
};

TEST(WorksheetNotes, SpecialCellsFindsTheCellsWithNotesInRowOrder) {
  ObjectsFixture f;
  Range found = f.sheet.Cells().SpecialCells(host::xlCellTypeComments);
  host::Areas areas = found.GetAreas();
  ASSERT_EQ(areas.Count(), 2);
  EXPECT_EQ(areas.Item(1).Row(), 5);
  EXPECT_EQ(areas.Item(2).Row(), 300);
  // A note counts for the used range and the last cell, as a value does.
  EXPECT_EQ(f.sheet.UsedRange().Rows().Count(), 300);
  EXPECT_EQ(f.sheet.Cells().SpecialCells(host::xlCellTypeLastCell).Row(), 300);
}

TEST(WorksheetNotes, ASheetWithoutNotesHasNoCellsToFind) {
  Excel excel;
  host::Workbook workbook(
      excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "Data", "cells": {"A1": 1}})"})));
  Worksheet sheet = workbook.GetWorksheets().All()[0];
  EXPECT_EQ(ErrorOf([&] { sheet.Cells().SpecialCells(host::xlCellTypeComments); }),
            "1004 No cells were found.");
}

TEST(WorksheetNotes, FindSearchesTheNotesTexts) {
  ObjectsFixture f;
  const Range cells = f.sheet.Cells();
  const Range last = cells.Find("*", cells.Item(1, 1), host::xlComments, host::xlPart,
                                host::xlByRows, host::xlPrevious, false);
  ASSERT_FALSE(last.IsNothing());
  EXPECT_EQ(last.Row(), 300) << "backwards from A1, the last note comes first";
  const Range ledger = cells.Find("ledger", cells.Item(1, 1), host::xlComments, host::xlPart,
                                  host::xlByRows, host::xlNext, false);
  ASSERT_FALSE(ledger.IsNothing());
  EXPECT_EQ(ledger.Row(), 5);
  EXPECT_TRUE(cells
                  .Find("none", cells.Item(1, 1), host::xlComments, host::xlPart, host::xlByRows,
                        host::xlNext, false)
                  .IsNothing());
}

TEST(WorksheetNotes, ClearTakesTheNotesOfItsCellsAndDeletingRowsMovesTheOthersUp) {
  ObjectsFixture f;
  f.sheet.GetRange(f.sheet.Rows().Item(4), f.sheet.Rows().Item(6)).Clear();
  EXPECT_EQ(f.NoteCells(), (std::vector<std::pair<int32_t, int32_t>>{{300, 3}}));
  f.DeleteRows(10, 19);
  EXPECT_EQ(f.NoteCells(), (std::vector<std::pair<int32_t, int32_t>>{{290, 3}}));
  f.DeleteRows(290, 290);
  EXPECT_TRUE(f.NoteCells().empty());
}

TEST(WorksheetShapes, EachShapeTellsTheCellUnderItsLowerRightCorner) {
  ObjectsFixture f;
  std::vector<int32_t> rows;
  for (const host::Shape& shape : f.sheet.GetShapes().All())
    rows.push_back(shape.BottomRightCell().Row());
  EXPECT_EQ(rows, (std::vector<int32_t>{8, 400}));
  EXPECT_EQ(Get(Get(f.sheet.GetShapes().object(), "Item", {2}).ToObject(), "Name").ToText(),
            "Chart 1");
  EXPECT_EQ(f.sheet.UsedRange().Rows().Count(), 300) << "shapes do not count for the used range";
}

TEST(WorksheetShapes, DeletedRowsTakeTheShapesWhollyInThemAndMoveOrShortenTheRest) {
  struct Case {
    int32_t first, last;
    std::vector<std::array<int32_t, 2>> rows_after;  // of Logo (B2:D8) and Chart 1 (390:400)
  } cases[] = {
      {100, 200, {{2, 8}, {289, 299}}},   // below Logo, above the chart: the chart moves up
      {5, 20, {{2, 4}, {374, 384}}},      // through Logo's lower part: Logo shortens
      {1, 3, {{1, 5}, {387, 397}}},       // through Logo's upper part
      {2, 8, {{383, 393}}},               // all of Logo: it goes
      {395, 1000, {{2, 8}, {390, 394}}},  // the chart's lower part
      {380, 1048576, {{2, 8}}},           // everything from row 380 down: the chart goes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ":" + std::to_string(c.last));
    ObjectsFixture f;
    f.DeleteRows(c.first, c.last);
    EXPECT_EQ(f.ShapeRows(), c.rows_after);
  }
}

TEST(WorksheetShapes, ClearLeavesShapesAndAShapeGoneIsDisconnected) {
  ObjectsFixture f;
  host::Shape logo = f.sheet.GetShapes().All()[0];
  f.sheet.GetRange(f.sheet.Rows().Item(1), f.sheet.Rows().Item(10)).Clear();
  EXPECT_EQ(f.ShapeRows().size(), 2u);
  f.DeleteRows(1, 10);
  EXPECT_EQ(f.ShapeRows().size(), 1u);
  EXPECT_THROW(logo.BottomRightCell(), host::AutomationError);
}

}  // namespace
}  // namespace corvane::sim
