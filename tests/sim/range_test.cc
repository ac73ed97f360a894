#include <gtest/gtest.h>

#include <algorithm>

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

// One worksheet made of the given cells and formats (JSON fragments).
struct SheetFixture {
  Excel excel;
  Worksheet sheet;
  explicit SheetFixture(const std::string& cells, const std::string& formats = "[]") {
    host::Workbook workbook(excel.NewWorkbookFromJson(WorkbookFileText(
        {R"j({"name": "Data", "cells": )j" + cells + R"j(, "formats": )j" + formats + "}"})));
    sheet = workbook.GetWorksheets().All()[0];
  }
  WorkbookModel Content() { return excel.WorkbookContent("Book1"); }
};

// Each area as {first row, rows, first column}.
std::vector<std::array<int32_t, 3>> AreasOf(const Range& range) {
  std::vector<std::array<int32_t, 3>> areas;
  host::Areas all = range.GetAreas();
  for (int32_t i = 1; i <= all.Count(); ++i) {
    Range area = all.Item(i);
    areas.push_back({area.Row(), area.Rows().Count(), Get(area.object(), "Column").ToLong()});
  }
  std::sort(areas.begin(), areas.end());
  return areas;
}

TEST(Range, UsedRangeAndLastCellCountValuesAndFormatting) {
  struct Case {
    const char* label;
    std::string cells;
    std::string formats;
    int32_t used_row, used_rows, last_row, last_column;
  };
  const Case cases[] = {
      {"empty sheet", "{}", "[]", 1, 1, 1, 1},
      {"one value", R"({"C5": 1})", "[]", 5, 1, 5, 3},
      {"values and formatting below", R"({"A1": 1, "A100": 2})", R"(["A1:Z5000"])", 1, 5000, 5000,
       26},
      {"formatting only", "{}", R"(["B3:D7"])", 3, 5, 7, 4},
      {"last cell takes the last row and the last column apart", R"({"A9": 1, "F2": 2})", "[]", 2,
       8, 9, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetFixture f(c.cells, c.formats);
    Range used = f.sheet.UsedRange();
    EXPECT_EQ(used.Row(), c.used_row);
    EXPECT_EQ(used.Rows().Count(), c.used_rows);
    Range last = f.sheet.Cells().SpecialCells(host::xlCellTypeLastCell);
    EXPECT_EQ(last.Row(), c.last_row);
    EXPECT_EQ(Get(last.object(), "Column").ToLong(), c.last_column);
  }
}

TEST(Range, SpecialCellsFindsConstantsByValueTypeInAreas) {
  SheetFixture f(R"({"A1": 1, "A2": 2, "A3": "x", "B1": true, "B2": {"error": "#N/A"},
                     "C1": "=A1", "A500": 7, "C3": "'=text"})");
  Range cells = f.sheet.Cells();
  struct Case {
    int32_t mask;
    std::vector<std::array<int32_t, 3>> areas;
  };
  const Case cases[] = {
      {23, {{1, 2, 1}, {3, 1, 1}, {3, 1, 3}, {500, 1, 1}}},  // A1:B2, A3, C3, A500
      {1, {{1, 2, 1}, {500, 1, 1}}},                         // numbers: A1:A2, A500
      {2, {{3, 1, 1}, {3, 1, 3}}},                           // text: A3, C3
      {4 + 16, {{1, 2, 2}}},                                 // logical and error: B1:B2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(AreasOf(cells.SpecialCells(host::xlCellTypeConstants, c.mask)), c.areas);
  }
  std::vector<std::array<int32_t, 3>> formulas =
      AreasOf(cells.SpecialCells(host::xlCellTypeFormulas, 23));
  EXPECT_EQ(formulas, (std::vector<std::array<int32_t, 3>>{{1, 1, 3}}));
}

TEST(Range, SpecialCellsMergesABlockIntoOneArea) {
  SheetFixture f(R"({"A1": 1, "B1": 1, "A2": 1, "B2": 1, "A3": 1, "B3": 1, "C9": 2})");
  EXPECT_EQ(AreasOf(f.sheet.Cells().SpecialCells(host::xlCellTypeConstants, 23)),
            (std::vector<std::array<int32_t, 3>>{{1, 3, 1}, {9, 1, 3}}));
}

TEST(Range, SpecialCellsWithNothingToFindFails) {
  struct Case {
    const char* label;
    std::string cells;
    int32_t type;
  };
  const Case cases[] = {
      {"no formulas", R"({"A1": 1})", host::xlCellTypeFormulas},
      {"no constants", R"({"A1": "=1+1"})", host::xlCellTypeConstants},
      {"empty sheet", "{}", host::xlCellTypeConstants},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetFixture f(c.cells, R"(["A1:A50"])");
    EXPECT_EQ(ErrorOf([&] { f.sheet.Cells().SpecialCells(c.type, 23); }),
              "1004 No cells were found.");
  }
}

// Excel words its errors in its own language; the number stays.
TEST(Range, SpecialCellsSaysNoCellsInExcelsLanguage) {
  struct Case {
    ExcelLanguage language;
    const char* error;
  };
  const Case cases[] = {{ExcelLanguage::kEnglish, "1004 No cells were found."},
                        {ExcelLanguage::kGerman, "1004 Keine Zellen gefunden."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    SheetFixture f(R"({"A1": "=1+1"})");
    f.excel.SetLanguage(c.language);
    EXPECT_EQ(ErrorOf([&] { f.sheet.Cells().SpecialCells(host::xlCellTypeConstants, 23); }),
              c.error);
  }
}

// Find("*", After:=A1, LookIn:=xlFormulas, SearchOrder, SearchDirection:=xlPrevious): the
// search wraps from A1 to the end, so the first cell found is the last one holding anything.
TEST(Range, FindBackwardsWithAWildcardFindsTheLastCellHoldingAnything) {
  struct Case {
    const char* label;
    std::string cells;
    int32_t order;
    std::array<int32_t, 2> found;  // row, column; {0, 0}: Nothing
  };
  const Case cases[] = {
      {"by rows: the lowest row, its rightmost cell",
       R"({"A1": 1, "C40": "x", "B40": 2, "D7": 3})",
       host::xlByRows,
       {40, 3}},
      {"a formula counts", R"({"A1": 1, "A90": "=A1"})", host::xlByRows, {90, 1}},
      {"only A1, found last", R"({"A1": "x"})", host::xlByRows, {1, 1}},
      {"nothing", "{}", host::xlByRows, {0, 0}},
      {"by columns: the rightmost column, its lowest cell",
       R"({"A90": 1, "C2": "x", "C5": 2})",
       host::xlByColumns,
       {5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetFixture f(c.cells, R"(["A1:E200"])");
    Range cells = f.sheet.Cells();
    Range found = cells.Find("*", cells.Item(1, 1), host::xlFormulas, host::xlPart, c.order,
                             host::xlPrevious, false);
    if (c.found[0] == 0) {
      EXPECT_TRUE(found.IsNothing());
      continue;
    }
    ASSERT_FALSE(found.IsNothing());
    EXPECT_EQ(found.Row(), c.found[0]);
    EXPECT_EQ(Get(found.object(), "Column").ToLong(), c.found[1]);
  }
}

// Find's What is a pattern: "*" and "?" stand for characters unless "~" takes them as they are.
TEST(Range, FindReadsWildcardsAsExcelDoes) {
  struct Case {
    const char* what;
    int32_t look_at;
    int32_t found_row;  // 0: Nothing
  };
  SheetFixture f(R"j({"A2": "total 12", "A3": "a*b", "A4": "ab", "A5": "=SUM(A1)"})j");
  const Case cases[] = {
      {"t?tal", host::xlPart, 2}, {"a~*b", host::xlPart, 3}, {"a*b", host::xlWhole, 3},
      {"ab", host::xlWhole, 4},   {"=s*(", host::xlPart, 5}, {"x*", host::xlWhole, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Range cells = f.sheet.Cells();
    Range found = cells.Find(c.what, cells.Item(1, 1), host::xlFormulas, c.look_at, host::xlByRows,
                             host::xlNext, false);
    EXPECT_EQ(found.IsNothing() ? 0 : found.Row(), c.found_row);
  }
}

TEST(Range, FindLooksForTextInFormulasAndConstants) {
  struct Case {
    const char* label;
    std::string cells;
    int32_t found_row;  // 0: Nothing
  };
  const Case cases[] = {
      {"formula", R"({"A1": 1, "B7": "=A1*2"})", 7},
      {"text holding =", R"({"A1": "x", "A4": "a=b"})", 4},
      {"quoted formula text", R"({"A3": "'=shown"})", 3},
      {"nothing", R"({"A1": 1, "A2": "plain"})", 0},
      {"only in A1 itself, found last", R"({"A1": "=1"})", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SheetFixture f(c.cells);
    Range cells = f.sheet.Cells();
    Range found = cells.Find("=", cells.Item(1, 1), host::xlFormulas, host::xlPart, host::xlByRows,
                             host::xlNext, false);
    if (c.found_row == 0) {
      EXPECT_TRUE(found.IsNothing());
    } else {
      ASSERT_FALSE(found.IsNothing());
      EXPECT_EQ(found.Row(), c.found_row);
    }
  }
}

TEST(Range, ClearAndDeleteOfRowsBelowTheDataShrinkTheSheet) {
  SheetFixture f(R"({"A1": 1, "A100": 2, "B120": "=A1"})", R"(["A1:Z5000"])");
  Range rows = f.sheet.Rows();
  EXPECT_EQ(rows.Count(), 1048576);
  Range below = f.sheet.GetRange(rows.Item(121), rows.Item(rows.Count()));
  below.Clear();
  below.Delete();

  // As in Excel, the last cell stays where it was until the used range is worked out again.
  EXPECT_EQ(f.sheet.Cells().SpecialCells(host::xlCellTypeLastCell).Row(), 5000);
  EXPECT_EQ(f.sheet.UsedRange().Rows().Count(), 120);
  EXPECT_EQ(f.sheet.Cells().SpecialCells(host::xlCellTypeLastCell).Row(), 120);
  WorkbookModel content = f.Content();
  EXPECT_EQ(content.sheets[0].cells.FormattedRowCount(), 120u);
  EXPECT_NE(content.sheets[0].cells.Get(120, 2), nullptr);
}

TEST(Range, DeletingRowsMovesTheRowsBelowUp) {
  SheetFixture f(R"({"A1": 1, "A5": 5, "A9": 9, "C10": "=A9"})", R"(["A8:B8"])");
  Range rows = f.sheet.Rows();
  f.sheet.GetRange(rows.Item(2), rows.Item(5)).Delete();
  WorkbookModel content = f.Content();
  const CellStore& cells = content.sheets[0].cells;
  EXPECT_EQ(cells.CellCount(), 3u);
  EXPECT_EQ(cells.Get(5, 1)->number, 9);
  EXPECT_EQ(cells.Get(6, 3)->text, "=A9") << "formulas are kept as written";
  EXPECT_TRUE(cells.IsFormatted(4, 2));
  EXPECT_FALSE(cells.IsFormatted(8, 2));
}

TEST(Range, ClearOfPartOfARowKeepsTheRest) {
  SheetFixture f(R"({"A2": 1, "B2": 2, "C2": 3})", R"(["A2:C2"])");
  host::Variant a2 = Get(f.sheet.object(), "Range", {"B2"});
  Call(a2.ToObject(), "Clear");
  WorkbookModel content = f.Content();
  const CellStore& cells = content.sheets[0].cells;
  EXPECT_EQ(cells.Get(2, 2), nullptr);
  EXPECT_NE(cells.Get(2, 1), nullptr);
  EXPECT_NE(cells.Get(2, 3), nullptr);
  EXPECT_FALSE(cells.IsFormatted(2, 2));
  EXPECT_TRUE(cells.IsFormatted(2, 3));
}

TEST(Range, UsedRangeShowIsCounted) {
  SheetFixture f(R"({"A1": 1})");
  f.sheet.UsedRange().Show();
  EXPECT_EQ(f.excel.RangeShowCount(), 1);
}

TEST(Range, CountOfAWholeSheetOverflowsAsExcelsDoes) {
  SheetFixture f("{}");
  EXPECT_EQ(ErrorOf([&] { f.sheet.Cells().Count(); }), "6 Overflow");
  EXPECT_EQ(f.sheet.UsedRange().Count(), 1);
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

TEST(Range, ValueReadsAndWritesCellsAsTyped) {
  SheetFixture f(R"({"A1": 2.5, "A2": "t", "A3": false, "A4": {"error": "#N/A"}, "A5": "=1"})");
  auto value = [&](const char* address) {
    return Get(Get(f.sheet.object(), "Range", {address}).ToObject(), "Value");
  };
  EXPECT_EQ(value("A1"), host::Variant(2.5));
  EXPECT_EQ(value("A2"), host::Variant("t"));
  EXPECT_EQ(value("A3"), host::Variant(false));
  EXPECT_EQ(value("A4"), host::Variant(host::Variant::Error{0x800A07FA}));  // CVErr(xlErrNA)
  EXPECT_TRUE(value("A5").IsEmpty()) << "formulas are not calculated";
  EXPECT_TRUE(value("Z9").IsEmpty());

  Put(Get(f.sheet.object(), "Range", {"B1:B3"}).ToObject(), "Value", "=A1");
  Put(Get(f.sheet.object(), "Range", {"A1"}).ToObject(), "Value", host::Variant());
  WorkbookModel content = f.Content();
  EXPECT_EQ(content.sheets[0].cells.Get(3, 2)->kind, CellValue::Kind::kFormula);
  EXPECT_EQ(content.sheets[0].cells.Get(1, 1), nullptr);
}

}  // namespace
}  // namespace corvane::sim
