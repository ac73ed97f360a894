// The summary line of corvane inspect for the ways an inspection can end.
#include "cli/inspect_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

namespace corvane::cli {
namespace {

using reduce::CheckVerdict;
using reduce::Inspection;
using reduce::WorksheetMeasure;

// A workbook with one worksheet to clear from row 11 to 40, one chart and one name.
Inspection Inspected() {
  Inspection inspection;
  inspection.file = "/books/Book.xls";
  inspection.bytes = 2048;
  inspection.checks.project = CheckVerdict::Project::kReadable;
  WorksheetMeasure measure;
  measure.action = WorksheetMeasure::Action::kClear;
  measure.usedRangeRows = 40;
  measure.dataEndRow = 11;
  measure.lastCellRow = 40;
  inspection.sheets.read = true;
  inspection.sheets.value = {{"Data", "worksheet", -1, measure}, {"Chart1", "chart", 0, {}}};
  inspection.names.read = true;
  inspection.names.value = {1, 0, {}};
  inspection.components.read = true;
  inspection.components.value.standard = 1;
  inspection.components.value.documents = 3;
  return inspection;
}

TEST(InspectReport, SummaryLines) {
  const std::string tail =
      "; sheets 2, worksheets 1, rows to clear 30 on 1; names 1: kept 1, dropped 0 with #REF!; "
      "code: standard 1, "
      "class 0, form 0, document 3";
  struct Case {
    const char* name;
    std::function<void(InspectedWorkbook&)> change;
    std::string line;
  } cases[] = {
      {"goes ahead", [](InspectedWorkbook&) {},
       "Book.xls: 2048 bytes; the run would go ahead" + tail + "\n"},
      {"asks, then refuses a two-line message",
       [](InspectedWorkbook& w) {
         w.inspection->checks.passwordQuestion = "Passwords?";
         w.inspection->checks.ending = CheckVerdict::Ending::kRefused;
         w.inspection->checks.refusal = "First line.\r\nSecond line";
       },
       "Book.xls: 2048 bytes; the run would ask before dropping the passwords, then refuse: "
       "\"First line. Second line\"" +
           tail + "\n"},
      {"cannot tell about pictures",
       [](InspectedWorkbook& w) {
         w.inspection->checks.pageSetupQuestion = "Go on?";
         w.inspection->checks.unreadablePageSetups = {"Data", "Chart1"};
       },
       "Book.xls: 2048 bytes; the run would ask whether to go on, as it cannot tell whether a "
       "header or footer holds a picture (the page setup of 2 sheets cannot be read), then go "
       "ahead" +
           tail + "\n"},
      {"a read failed",
       [](InspectedWorkbook& w) {
         w.inspection->names.failure = reduce::Failure{1004, "Not now"};
       },
       "Book.xls: 2048 bytes; the run would go ahead" + tail +
           "; incomplete: names failed: Error Number : 1004 Not now\n"},
      {"a scratch folder",
       [](InspectedWorkbook& w) {
         w.inspection->components.value.scratchFolderComponents = {"Module1", "UserForm1"};
       },
       "Book.xls: 2048 bytes; the run would go ahead" + tail +
           ", a scratch folder for Module1, UserForm1\n"},
      {"not opened",
       [](InspectedWorkbook& w) {
         w.inspection.reset();
         w.open_problem = "No such file";
       },
       "Book.xls: cannot be opened: No such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InspectedWorkbook workbook{"Book.xls", Inspected(), ""};
    c.change(workbook);
    EXPECT_EQ(SummaryLine(workbook), c.line);
  }
}

TEST(InspectReport, JsonMarksAnIncompleteInspectionAndALockedProject) {
  InspectedWorkbook workbook{"Book.xls", Inspected(), ""};
  workbook.inspection->components = {};
  workbook.inspection->checks.project = CheckVerdict::Project::kLocked;
  workbook.inspection->checks.ending = CheckVerdict::Ending::kRefused;
  workbook.inspection->checks.refusal = "To reduce filesize unloked your project first.";
  workbook.inspection->closeFailure = reduce::Failure{-2147417848, "Gone"};
  const nlohmann::json json = nlohmann::json::parse(ToJson({workbook}))[0];
  EXPECT_EQ(json["complete"], false);
  EXPECT_EQ(json["checks"]["outcome"], "refused");
  EXPECT_EQ(json["checks"]["vbaProject"], "locked");
  EXPECT_EQ(json["components"], nullptr);
  EXPECT_EQ(json["closeFailure"]["number"], -2147417848);
  EXPECT_EQ(json["sheets"][1]["formatting"], nullptr);
  EXPECT_EQ(json["sheets"][0]["formatting"]["rowsToClear"], 30);
  EXPECT_EQ(json["sheets"][0]["visibility"], "visible");
  EXPECT_EQ(json["sheets"][1]["visibility"], "hidden");
  EXPECT_TRUE(WouldBeRefused(workbook));
}

// One status for the whole inspection: the first of not opened, incomplete and refused that any
// workbook meets, and not opened for every workbook asked for and never reached.
TEST(InspectReport, ExitStatusTalliesEveryWorkbookAskedFor) {
  InspectedWorkbook fine{"Fine.xls", Inspected(), ""};
  InspectedWorkbook refused = fine;
  refused.inspection->checks.ending = CheckVerdict::Ending::kRefused;
  InspectedWorkbook incomplete = fine;
  incomplete.inspection->names.failure = reduce::Failure{1004, "Not now"};
  const InspectedWorkbook not_opened{"Gone.xls", std::nullopt, "No such file"};
  struct Case {
    const char* name;
    std::vector<InspectedWorkbook> workbooks;
    std::size_t asked;
    int status;
  } cases[] = {
      {"every one inspected", {fine, fine}, 2, 0},
      {"one would be refused", {fine, refused}, 2, kInspectWouldBeRefused},
      {"a read failed", {refused, incomplete}, 2, kInspectIncomplete},
      {"one not opened", {incomplete, not_opened, refused}, 3, kInspectNotOpened},
      {"one never reached", {fine}, 2, kInspectNotOpened},
      {"none reached", {}, 1, kInspectNotOpened},
      {"nothing asked", {}, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(InspectionStatus(c.workbooks, c.asked), c.status) << c.name;
}

}  // namespace
}  // namespace corvane::cli
