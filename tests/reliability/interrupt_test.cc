// SIGINT, SIGTERM and SIGHUP sent to the real corvane program at many points of a long run:
// the run ends as a failed run does (its next host call fails with 18, the exit block closes
// its workbooks and removes its files), the folder holds the workbook and nothing else, and
// the program exits with 128 + the signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"
#include "tests/reliability/long_workbook.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::LongWorkbook;
using test_support::Lost;

namespace fs = std::filesystem;

// The point of the run at which the signal goes: right after this status bar text (its nth
// time) reached standard error, so while that phase works.
struct Point {
  const char* label;
  const char* status_text_start;
  int nth = 1;
};

constexpr Point kPoints[] = {
    {"UsedRangeReset", "Worksheet usedrange reseting...", 3},
    {"NamesDeleted", "Deleting all the names in the workbook...", 20},
    {"FirstSave", "Please wait...Saving Workbook."},
    {"SheetsDeleted", "Deleting all the Sheets in the Workbook."},
    {"Reopened", "Re-Opening source Workbook."},
    {"SheetsMoved", "Moving all the sheets from source workbook....."},
    {"ExcessFormatting", "Resetting last Row... ", 15},
    {"CodeModules", "Cleaning code modules....", 6},
    {"FinalSave", "Saving cleanded workbook...."},
    {"Finished", "Cleaning of workbook finished."},
};

struct Case {
  int signal;
  Point point;
  bool twice = false;  // a second signal follows at once, while the exit block works
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    for (const Point& point : kPoints) cases.push_back({signal, point});
  for (const Point& point : {kPoints[2], kPoints[6], kPoints[8]})
    cases.push_back({SIGINT, point, true});
  return cases;
}

void PrintTo(const Case& value, std::ostream* out) {
  const char* signal = value.signal == SIGINT ? "Int" : value.signal == SIGTERM ? "Term" : "Hup";
  *out << signal << value.point.label << (value.twice ? "Twice" : "");
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class InterruptedRun : public testing::TestWithParam<Case> {};

TEST_P(InterruptedRun, EndsAsAFailedRunAndLeavesOnlyTheWorkbook) {
  const Case& c = GetParam();
  test_support::ProgramFolder folder;
  const sim::WorkbookModel original = LongWorkbook();
  sim::WriteWorkbookFile(original, folder.Book("Long.xls").string());

  auto program = folder.Start(
      {"reduce", "--yes", "--remove-excess-formatting", "--clean-code-modules", "Long.xls"});
  int seen = 0;
  bool reached = false;
  while (const std::optional<std::string> line = program->NextErrLine()) {
    if (line->rfind(c.point.status_text_start, 0) == 0 && ++seen == c.point.nth) {
      reached = true;
      break;
    }
  }
  ASSERT_TRUE(reached) << "the run never showed " << c.point.status_text_start;
  const bool signal_reached_program = program->Signal(c.signal);
  if (c.twice) program->Signal(SIGTERM);
  const test_support::ProgramResult result = program->Finish(std::chrono::seconds(120));
  ASSERT_FALSE(result.hung);
  SCOPED_TRACE(result.out + result.err);

  // The run's temporary copy, Excel's backup of it, export files, the substitute Excel's
  // save-through file: none stays.
  const test_support::FolderSnapshot after = test_support::Snapshot(folder.Book());
  ASSERT_EQ(after.size(), 1u) << after.rbegin()->first;
  EXPECT_TRUE(after.count("Long.xls"));
  const std::vector<std::string> lost =
      Lost(original, sim::ReadWorkbookFile(folder.Book("Long.xls").string()));
  EXPECT_TRUE(lost.empty()) << lost.size() << " lost, the first: " << lost.front();

  const std::size_t reports = Count(result.out, "Error Number : ");
  EXPECT_LE(reports, 1u);
  if (reports == 1) {
    EXPECT_NE(result.out.find("Error Number : 18\nUser interrupt occurred\n"), std::string::npos);
  } else {
    // The signal came once the run was past its last host call, or the failed call was one
    // whose failure the run skips (a worksheet's formatting step): the run went on to the end.
    EXPECT_NE(result.out.find("Finished reducing of File size"), std::string::npos);
  }
  // After the last status text the run is a few calls from its end: the signal may come once
  // the program's handlers are gone, and then ends it by the default action (the same status),
  // or, on a busy machine, once the program has ended.
  const bool last_point = std::string_view(c.point.label) == "Finished";
  if (last_point && !signal_reached_program) {
    EXPECT_EQ(result.exit_status, 0);
    return;
  }
  EXPECT_TRUE(signal_reached_program);
  EXPECT_EQ(result.exit_status, 128 + c.signal);
  if (!last_point) {
    EXPECT_NE(result.err.find("corvane: interrupted by SIG"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun, testing::ValuesIn(Cases()),
                         testing::PrintToStringParamName());

// Started under nohup (SIGHUP ignored), the program keeps ignoring it and the run completes.
TEST(IgnoredSignal, StaysIgnored) {
  test_support::ProgramFolder folder;
  sim::WriteWorkbookFile(LongWorkbook(), folder.Book("Long.xls").string());
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
  auto program = folder.Start({"reduce", "--yes", "--remove-excess-formatting", "Long.xls"});
  sigaction(SIGHUP, &previous, nullptr);
  for (int line = 0; line < 50; ++line) ASSERT_TRUE(program->NextErrLine());
  program->Signal(SIGHUP);
  const test_support::ProgramResult result = program->Finish(std::chrono::seconds(120));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_NE(result.out.find("Finished reducing of File size"), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find("interrupted"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace corvane
