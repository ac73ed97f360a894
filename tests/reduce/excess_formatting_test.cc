// Excess formatting removal on the substitute Excel: which rows go, which stay, what is shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::Cells;
using test_support::Column;
using test_support::Formats;
using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

int32_t LastFormattedRow(const sim::SheetModel& sheet) {
  return sheet.cells.LastFormattedRow();
}

std::vector<std::string> ResettingTexts(const SimRun& run) {
  std::vector<std::string> texts;
  for (const std::string& text : run.StatusTexts())
    if (text.rfind("Resetting last Row... ", 0) == 0) texts.push_back(text);
  return texts;
}

// Opens book in run with Check1 ticked and runs it with the first call that starts with `call`,
// as a run of the same book without faults makes it, failing with 1004 and description.
void RunFailingAt(SimRun& run, const std::string& book, const std::string& call,
                  const char* description) {
  SimRun dry;
  dry.Open("Book1.xls", book);
  dry.dialog.check1 = 1;
  dry.logging = true;
  dry.Run();
  const std::size_t position = dry.log.Find(call);
  ASSERT_GT(position, 0u) << call;
  run.Open("Book1.xls", book);
  run.dialog.check1 = 1;
  run.excel.instruments().FailNthCall(static_cast<int64_t>(position), 1004, description);
  run.Run();
}

struct Case {
  const char* name;
  std::string cells;
  std::string formats;
  int check1;
  std::vector<std::string> shown;
  int32_t last_formatted_row;
};

void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

void PrintTo(const std::tuple<Case, sim::ExcelLanguage>& value, std::ostream* out) {
  PrintTo(std::get<0>(value), out);
  *out << (std::get<1>(value) == sim::ExcelLanguage::kGerman ? "_German" : "_English");
}

// Excel words "No cells were found." in its own language; the run must reach the same result
// whatever the language.
class ExcessFormattingTest : public testing::TestWithParam<std::tuple<Case, sim::ExcelLanguage>> {};

TEST_P(ExcessFormattingTest, ClearsOnlyTheRowsBelowAllData) {
  const Case& c = std::get<0>(GetParam());
  SimRun run;
  run.excel.SetLanguage(std::get<1>(GetParam()));
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", c.cells, c.formats)}));
  const sim::WorkbookModel before = run.FileContent("Book1.xls");
  run.dialog.check1 = c.check1;
  run.Run();

  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
  EXPECT_EQ(ResettingTexts(run), c.shown);
  const sim::WorkbookModel after = run.FileContent("Book1.xls");
  ASSERT_EQ(after.sheets.size(), 1u);
  EXPECT_EQ(LastFormattedRow(after.sheets[0]), c.last_formatted_row);
  // Every constant and formula stays where it was.
  std::vector<std::tuple<int32_t, int32_t, std::string>> values_before, values_after;
  before.sheets[0].cells.ForEachCell([&](int32_t r, int32_t col, const sim::CellValue& v) {
    values_before.emplace_back(r, col, v.FormulaText());
  });
  after.sheets[0].cells.ForEachCell([&](int32_t r, int32_t col, const sim::CellValue& v) {
    values_after.emplace_back(r, col, v.FormulaText());
  });
  EXPECT_EQ(values_after, values_before);
}

const std::string kIn = ".... in  Data";

INSTANTIATE_TEST_SUITE_P(
    Rows, ExcessFormattingTest,
    testing::Combine(
        testing::Values(Case{"FiveUsedRowsAreNotExamined",
                             Cells({Column("A", 1, 3, "1")}),
                             Formats("A1:A5"),
                             1,
                             {},
                             5},
                        Case{"SixUsedRowsAreExamined",
                             Cells({Column("A", 1, 3, "1")}),
                             Formats("A1:A6"),
                             1,
                             {"Resetting last Row... 6" + kIn},
                             3},
                        Case{"FormattingDownTo5000",
                             Cells({Column("A", 1, 100, "1")}),
                             Formats("A1:Z5000"),
                             1,
                             {"Resetting last Row... 5000" + kIn},
                             100},
                        Case{"LastCellOneRowBelowTheData",
                             Cells({Column("A", 1, 100, "1")}),
                             Formats("A1:A101"),
                             1,
                             {"Resetting last Row... 101" + kIn},
                             101},
                        Case{"FormulasBelowTheConstants",
                             Cells({Column("A", 1, 100, "1"), Column("B", 101, 120, "\"=A1\"")}),
                             Formats("A1:B300"),
                             1,
                             {"Resetting last Row... 300" + kIn},
                             120},
                        Case{"TwoBlocksOfConstants",
                             Cells({Column("A", 1, 500, "\"x\""), Column("C", 1, 3, "2")}),
                             Formats("A1:C1000"),
                             1,
                             {"Resetting last Row... 1000" + kIn},
                             500},
                        Case{"EqualsSignInsideText",
                             Cells({Column("A", 1, 24, "\"t\""), R"("A25": "a=b")",
                                    Column("A", 26, 50, "\"t\"")}),
                             Formats("A1:A200"),
                             1,
                             {"Resetting last Row... 200" + kIn},
                             50},
                        Case{"FormulasOnly",
                             Cells({Column("B", 1, 40, "\"=1+1\"")}),
                             Formats("A1:B300"),
                             1,
                             {"Resetting last Row... 300" + kIn},
                             40},
                        Case{"FormattingOnly",
                             Cells({}),
                             Formats("A1:D10"),
                             1,
                             {"Resetting last Row... 10" + kIn},
                             10},
                        Case{"UntickedLeavesEverything",
                             Cells({Column("A", 1, 100, "1")}),
                             Formats("A1:Z5000"),
                             0,
                             {},
                             5000},
                        Case{"GreyLeavesEverything",
                             Cells({Column("A", 1, 100, "1")}),
                             Formats("A1:Z5000"),
                             2,
                             {},
                             5000}),
        testing::Values(sim::ExcelLanguage::kEnglish, sim::ExcelLanguage::kGerman)),
    testing::PrintToStringParamName());

TEST(ExcessFormatting, VisitsWorksheetsOnlyInOrder) {
  SimRun run;
  run.Open(
      "Book1.xls",
      WorkbookFileText(
          {WorksheetJson("One", "Sheet1", Cells({Column("A", 1, 2, "1")}), Formats("A1:A10")),
           R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1"})",
           WorksheetJson("Two", "Sheet2", Cells({Column("A", 1, 7, "1")}), Formats("A1:A20"))}));
  run.dialog.check1 = 1;
  run.Run();
  EXPECT_EQ(ResettingTexts(run),
            (std::vector<std::string>{"Resetting last Row... 10.... in  One",
                                      "Resetting last Row... 20.... in  Two"}));
  const sim::WorkbookModel after = run.FileContent("Book1.xls");
  EXPECT_EQ(LastFormattedRow(after.sheets[0]), 2);
  EXPECT_EQ(LastFormattedRow(after.sheets[2]), 7);
}

// A worksheet whose rows cannot be measured is left alone: no row holding data, or above one,
// may be cleared on a guess. The run itself goes on and completes.
TEST(ExcessFormatting, LeavesAWorksheetAloneWhenAMeasurementFails) {
  struct Failing {
    const char* member;
    int32_t number;
  };
  const Failing failing[] = {
      {"Count", 1004},      // the used range's rows
      {"Row", 1004},        // the last cell's row (and the areas' rows)
      {"Max", 1004},        // the larger of the two ends
      {"SpecialCells", 7},  // a lookup failing for a reason other than "no cells"
      {"Areas", 1004},      // the areas of the constants found
      {"Find", 1004},       // the search for "="
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.member);
    SimRun run;
    run.Open("Book1.xls", WorkbookFileText({WorksheetJson(
                              "Data", "Sheet1",
                              Cells({Column("A", 1, 100, "1"), Column("B", 101, 120, "\"=A1\"")}),
                              Formats("A1:B5000"))}));
    run.dialog.check1 = 1;
    run.excel.instruments().FailMember(f.member, f.number, "Injected failure");
    run.Run();
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
    run.excel.instruments().ClearFaults();
    const sim::WorkbookModel after = run.FileContent("Book1.xls");
    EXPECT_EQ(LastFormattedRow(after.sheets[0]), 5000);
    EXPECT_EQ(after.sheets[0].cells.CellCount(), 120u);
  }
}

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// Excel answers 1004 for other refusals of a lookup too ("Selection is too large."), and a
// refusal may come worded like "no cells" in any language: a lookup that fails counts as
// finding nothing only when no data lies below what the other lookup found.
TEST(ExcessFormatting, ALookupRefusedWhileDataLiesBelowLeavesTheWorksheetAlone) {
  struct Case {
    const char* name;
    const char* lookup;  // the call that fails
    std::string cells;
  };
  const Case cases[] = {
      {"constants below the formulas", "Call SpecialCells(2, 23)",
       Cells({Column("A", 1, 200, "1"), Column("B", 1, 20, "\"=A1\"")})},
      {"formulas below the constants", "Call SpecialCells(-4123, 23)",
       Cells({Column("A", 1, 20, "1"), Column("B", 1, 200, "\"=A1\"")})},
  };
  for (const Case& c : cases) {
    for (const char* description : {"No cells were found.", "Selection is too large."}) {
      SCOPED_TRACE(std::string(c.name) + ", " + description);
      SimRun run;
      RunFailingAt(
          run, WorkbookFileText({WorksheetJson("Data", "Sheet1", c.cells, Formats("A1:B5000"))}),
          c.lookup, description);
      ASSERT_EQ(run.Messages().size(), 1u);
      EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
      const sim::WorkbookModel after = run.FileContent("Book1.xls");
      EXPECT_EQ(LastFormattedRow(after.sheets[0]), 5000);
      EXPECT_EQ(after.sheets[0].cells.CellCount(), 220u);
    }
  }
}

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// Notes and shapes are the user's content too: the rows they lie in stay, with them.
TEST(ExcessFormatting, KeepsTheRowsOfNotesAndShapesBelowTheData) {
  struct Case {
    const char* name;
    std::string cells;
    std::string objects;  // further members of the worksheet
    std::vector<std::string> shown;
    int32_t last_formatted_row;
  };
  const Case cases[] = {
      {"a note below the data",
       Cells({Column("A", 1, 100, "1")}),
       R"("notes": [{"cell": "C300", "text": "check"}])",
       {"Resetting last Row... 5000.... in  Data"},
       300},
      {"a picture below the data",
       Cells({Column("A", 1, 100, "1")}),
       R"("shapes": [{"name": "Logo", "from": "B390", "to": "D400"}])",
       {"Resetting last Row... 5000.... in  Data"},
       400},
      {"a button above a note",
       Cells({Column("A", 1, 100, "1")}),
       R"("notes": [{"cell": "A700", "text": "x"}, {"cell": "B4", "text": "y"}],
          "shapes": [{"name": "Run", "kind": "button", "from": "F150", "to": "G152"}])",
       {"Resetting last Row... 5000.... in  Data"},
       700},
      {"notes and shapes within the data",
       Cells({Column("A", 1, 100, "1")}),
       R"("notes": [{"cell": "B50", "text": "x"}],
          "shapes": [{"name": "Chart 1", "kind": "chart", "from": "C2", "to": "H20"}])",
       {"Resetting last Row... 5000.... in  Data"},
       100},
      {"a note and no values",
       Cells({}),
       R"("notes": [{"cell": "A20", "text": "x"}])",
       {"Resetting last Row... 5000.... in  Data"},
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.Open("Book1.xls", WorkbookFileText({WorksheetJson(
                              "Data", "Sheet1", c.cells, Formats("A1:H5000") + ", " + c.objects)}));
    const sim::SheetModel before = run.FileContent("Book1.xls").sheets[0];
    run.dialog.check1 = 1;
    run.Run();
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
    EXPECT_EQ(ResettingTexts(run), c.shown);
    const sim::SheetModel after = run.FileContent("Book1.xls").sheets[0];
    EXPECT_EQ(LastFormattedRow(after), c.last_formatted_row);
    EXPECT_EQ(after.notes, before.notes);
    EXPECT_EQ(after.shapes, before.shapes);
  }
}

// A refused notes lookup counts as "no notes" only when no note is found by searching for one.
TEST(ExcessFormatting, ANotesLookupRefusedWhileANoteLiesBelowLeavesTheWorksheetAlone) {
  for (const char* description : {"No cells were found.", "Selection is too large."}) {
    SCOPED_TRACE(description);
    const std::string book = WorkbookFileText(
        {WorksheetJson("Data", "Sheet1", Cells({Column("A", 1, 100, "1")}),
                       Formats("A1:B5000") + R"(, "notes": [{"cell": "B900", "text": "keep"}])")});
    SimRun run;
    RunFailingAt(run, book, "Call SpecialCells(-4144", description);
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
    const sim::SheetModel after = run.FileContent("Book1.xls").sheets[0];
    EXPECT_EQ(LastFormattedRow(after), 5000);
    EXPECT_EQ(after.notes.size(), 1u);
  }
}

}  // namespace
}  // namespace corvane::reduce
