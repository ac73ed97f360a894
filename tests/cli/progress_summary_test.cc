// The progress line's reading of the run's status texts, and the figures of the summary line.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/progress_line.h"
#include "cli/reduction_summary.h"

namespace corvane::cli {
namespace {

TEST(ProgressLineTest, StatusTextsReadAsStepItemAndCount) {
  struct Case {
    std::string text;
    std::string step, unit, item;
  } cases[] = {
      {"Worksheet usedrange reseting...Data", "Resetting used ranges", "sheet", "Data"},
      {"Deleting all the names in the workbook...OldRange7", "Deleting names", "name", "OldRange7"},
      {"Resetting last Row... 6000.... in  My Data", "Removing excess formatting", "sheet",
       "My Data"},
      {"Cleaning code modules....Class1", "Cleaning code modules", "module", "Class1"},
      {"Please wait...Saving Workbook.", "Please wait...Saving Workbook.", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ProgressStep step = ReadStatusText(c.text);
    EXPECT_EQ(step.step, c.step);
    EXPECT_EQ(step.unit, c.unit);
    EXPECT_EQ(step.item, c.item);
  }
}

TEST(ProgressLineTest, InPlaceTheCountRisesWithinAStepAndOffATerminalEveryTextIsALine) {
  std::ostringstream terminal;
  {
    ProgressLine line(terminal, true);
    line.SetTotals({2, 100000, 3});
    line.SetFileCount(1, 12);
    for (int i = 1; i <= 40000; ++i)
      line.Show("Deleting all the names in the workbook...N" + std::to_string(i));
    EXPECT_EQ(line.Current(), "file 1 of 12: Deleting names: name 40,000 of 100,000 (N40000)");
    line.Show("Cleaning code modules....Module1");
    EXPECT_EQ(line.Current(), "file 1 of 12: Cleaning code modules: module 1 of 3 (Module1)");
  }
  EXPECT_EQ(terminal.str().find('\n'), std::string::npos);
  EXPECT_LT(terminal.str().size(), 10000u);  // redrawn now and then, not 40,000 times

  std::ostringstream lines;
  ProgressLine plain(lines, false);
  plain.Show("Deleting all the names in the workbook...A");
  plain.Show("Please wait...Saving Workbook.");
  EXPECT_EQ(lines.str(),
            "Deleting all the names in the workbook...A\nPlease wait...Saving Workbook.\n");
}

TEST(ReductionSummaryTest, SizesInHumanUnitsAndTheFiguresInOneLine) {
  struct Size {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0 bytes"},       {1023, "1023 bytes"}, {1024, "1.0 KB"},
               {159566, "155.8 KB"}, {1048576, "1.0 MB"},  {int64_t{3} << 30, "3.0 GB"}};
  for (const Size& size : sizes) EXPECT_EQ(HumanSize(size.bytes), size.text);

  WorkbookSummary summary;
  summary.workbook = "/books/Bloated.xlsm";
  summary.outcome = Outcome::kCompleted;
  summary.bytes_before = 2000;
  summary.bytes_after = 500;
  summary.removed = Removed{12345, 1, 40, 2, 4096};
  summary.verdict = Verdict::kPassed;
  EXPECT_EQ(SummaryLine(summary),
            "Bloated.xlsm: 2.0 KB -> 500 bytes (75.0% smaller); completed; formatted rows cleared "
            "12,345 on 1 worksheet; #REF! names dropped 40; names kept 2; compiled VBA dropped "
            "4.0 KB; check passed");
}

}  // namespace
}  // namespace corvane::cli
