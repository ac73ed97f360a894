// Ending a run through the exit block: the No answer, failures in every phase, failures inside
// the exit block itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

const std::string kInjected = "Error Number : 1004\r\nInjected failure";

// A workbook that gives every phase something to do (its table makes Excel refuse to move the
// sheets as a group, so that they move one by one).
const std::string kBook = WorkbookFileText(
    {WorksheetJson("Data", "Sheet1", R"({"A1": 1, "A2": "=A1*2"})", R"(, "formats": ["A1:C900"])"),
     WorksheetJson("Report", "Sheet2", R"({"A1": "r"})",
                   R"(, "tables": [{"name": "Figures", "range": "A1:A1"}])")},
    R"(, "names": [{"name": "Total", "refersTo": "=Data!$A$1"}],)"
    R"( "vbaProject": {"protection": 0, "modules": [)"
    R"({"name": "Module1", "type": 1, "code": "Sub A()\nEnd Sub", "compiledBytes": 4096}]})");

void OpenEveryPhasesBook(SimRun& run) {
  run.Open("Book1.xls", kBook);
  run.dialog.check1 = 1;
  run.dialog.check2 = 1;
}

// The 1-based position of a call in a run of the same situation: the first call starting with
// `call` after the first one starting with `after` (from the start when empty).
std::size_t PositionOf(const std::string& after, const std::string& call) {
  SimRun dry;
  OpenEveryPhasesBook(dry);
  dry.logging = true;
  dry.Run();
  const std::size_t from = after.empty() ? 0 : dry.log.Find(after);
  EXPECT_TRUE(after.empty() || from > 0) << after;
  const std::size_t position = dry.log.Find(call, from);
  EXPECT_GT(position, 0u) << call;
  return position;
}

void ExpectFixedSettings(SimRun& run) {
  const host::Application app = run.App();
  // Excel tells its calculation mode only while a workbook is open.
  if (run.excel.OpenWorkbookNames().empty())
    run.excel.NewWorkbookFromJson(WorkbookFileText({WorksheetJson("Sheet1", "Sheet1")}));
  EXPECT_EQ(app.Calculation(), host::xlCalculationAutomatic);
  EXPECT_TRUE(app.DisplayAlerts());
  EXPECT_TRUE(app.EnableEvents());
  EXPECT_EQ(app.ReferenceStyle(), host::xlA1);
  EXPECT_TRUE(app.ScreenUpdating());
  ASSERT_FALSE(run.StatusTexts().empty());
  EXPECT_EQ(run.StatusTexts().back(), "<False>");
}

TEST(ExitBlock, TheAnswerNoWritesTheFixedSettingsAndClosesTheDialogOnly) {
  SimRun run;
  run.messages.Script(platform::Answer::kNo);
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("Data", "Sheet1")}, R"(, "openPassword": "secret")"));
  run.App().SetCalculation(host::xlCalculationManual);
  run.App().SetReferenceStyle(host::xlR1C1);
  run.App().SetEnableEvents(false);
  const auto files = run.folder.Contents();
  run.Run();

  EXPECT_EQ(run.Messages().size(), 1u);  // the question only
  ExpectFixedSettings(run);
  EXPECT_EQ(run.StatusTexts(), std::vector<std::string>{"<False>"});
  EXPECT_TRUE(run.dialog.Closed()) << run.dialog.closing;
  EXPECT_TRUE(run.dialog.cancel_enabled);
  EXPECT_EQ(run.folder.Contents(), files);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
  EXPECT_EQ(run.FileContent("Book1.xls").open_password, "secret");
}

TEST(ExitBlock, ACompletedRunLeavesAutomaticCalculationAndA1) {
  SimRun run;
  OpenEveryPhasesBook(run);
  run.App().SetCalculation(host::xlCalculationManual);
  run.App().SetReferenceStyle(host::xlR1C1);
  run.App().SetDisplayAlerts(false);
  run.Run();
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].rfind("Book1.xls\n", 0), 0u) << run.Messages()[0];
  ExpectFixedSettings(run);
  EXPECT_TRUE(run.dialog.Closed());
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
}

// Excel's settings are switched off before the first change and written to fixed values at
// the end, in their orders; nothing else of the run writes them but the rebuild's calculation
// and reference style and the report's screen updating.
TEST(ExitBlock, SwitchesOffAndWritesBackExcelsSettingsInOrder) {
  SimRun run;
  OpenEveryPhasesBook(run);
  run.logging = true;
  run.Run();
  std::vector<std::string> puts;
  for (const std::string& call : run.log.calls())
    for (const char* member : {"Put ScreenUpdating", "Put EnableEvents", "Put Calculation",
                               "Put DisplayAlerts", "Put ReferenceStyle", "Put StatusBar(False)"})
      if (call.rfind(member, 0) == 0) puts.push_back(call);
  EXPECT_EQ(puts, (std::vector<std::string>{
                      "Put ScreenUpdating(False)",
                      "Put EnableEvents(False)",
                      "Put Calculation(-4135)",
                      "Put DisplayAlerts(False)",
                      "Put Calculation(-4105)",
                      "Put ReferenceStyle(-4150)",
                      "Put ReferenceStyle(1)",
                      "Put ScreenUpdating(True)",
                      "Put Calculation(-4105)",
                      "Put DisplayAlerts(True)",
                      "Put EnableEvents(True)",
                      "Put ReferenceStyle(1)",
                      "Put ScreenUpdating(True)",
                      "Put StatusBar(False)",
                  }));
  // The exit block brings the active workbook to the front before closing the dialog.
  EXPECT_EQ(run.log.calls().back(), "Call Activate");
}

struct Phase {
  const char* name;
  const char* after;
  const char* call;
  // Whether the failure comes after the final save, which then holds the reduced workbook.
  bool after_final_save = false;
  // Whether the report of a completed run came before the failure.
  bool reported_first = false;
};

void PrintTo(const Phase& value, std::ostream* out) {
  *out << value.name;
}

class ArmedFailureTest : public testing::TestWithParam<Phase> {};

// From the first save on, the user's data is in the file: the half-built workbooks are closed
// without saving, the run's temporary files removed, and the failure reported once.
TEST_P(ArmedFailureTest, ReportsDiscardsTheRunsWorkAndKeepsTheFirstSave) {
  const Phase& phase = GetParam();
  const std::size_t position = PositionOf(phase.after, phase.call);
  SimRun run;
  OpenEveryPhasesBook(run);
  const sim::WorkbookModel original = run.FileContent("Book1.xls");
  run.excel.instruments().FailNthCall(static_cast<int64_t>(position), 1004, "Injected failure");
  run.Run();

  const std::vector<std::string> messages = run.Messages();
  ASSERT_EQ(messages.size(), phase.reported_first ? 2u : 1u);
  if (phase.reported_first) {
    EXPECT_EQ(messages[0], "Book1.xls\nFinished cleaning of workbook.");
  }
  EXPECT_EQ(messages.back(), kInjected);
  EXPECT_TRUE(run.excel.OpenWorkbookNames().empty());
  ExpectFixedSettings(run);
  EXPECT_TRUE(run.dialog.Closed()) << run.dialog.closing;
  // Export files written before the failure go too.
  const std::map<std::string, std::string> files = run.folder.Contents();
  EXPECT_EQ(files.size(), 1u) << files.rbegin()->first;
  const sim::WorkbookModel saved = run.FileContent("Book1.xls");
  if (phase.after_final_save) {
    EXPECT_EQ(saved.modules.at(0).compiled_bytes, 0);
  } else {
    EXPECT_EQ(saved, original);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPhase, ArmedFailureTest,
    testing::Values(
        Phase{"HidingTheEditor", "", "Put Visible(False)"},
        Phase{"AddingThePlaceholder", "", "Call Add("},
        Phase{"DeletingASheet", "Put StatusBar(\"Deleting all the Sheets", "Call Delete"},
        Phase{"RenamingACodeModule", "Put StatusBar(\"Deleting all the Sheets",
              "Get Item(\"Sheet2\")"},
        Phase{"DeletingAName", "Put StatusBar(\"Deleting all the names", "Call Delete"},
        Phase{"TheTemporarySave", "Put ReferenceStyle(1)", "Call SaveAs("},
        Phase{"ReOpeningTheSource", "", "Call Open("},
        Phase{"MovingASheetOnItsOwn", "Call Move(", "Call Move("},
        Phase{"DeletingThePlaceholder", "Put StatusBar(\"Moved all", "Call Delete"},
        Phase{"ReachingTheWorksheetsToClean", "Put StatusBar(\"Moved all", "Get Worksheets"},
        Phase{"MovingToTheNextWorksheet", "Put StatusBar(\"Moved all", "Enumerate"},
        Phase{"Exporting", "", "Call Export("}, Phase{"Importing", "", "Call Import("},
        Phase{"TheFinalSave", "Put StatusBar(\"Saving cleanded", "Call SaveAs("},
        Phase{"AfterTheFinalSave", "Put StatusBar(\"Cleaning of workbook finished",
              "Put ScreenUpdating(True)", true},
        // A step of the exit block of a completed run fails: it goes round again with it.
        Phase{"TheExitBlockOfACompletedRun", "", "Put StatusBar(False)", true, true}),
    [](const testing::TestParamInfo<Phase>& info) { return std::string(info.param.name); });

// Settings a user may have, unlike the ones the exit block writes.
void SetUsersSettings(SimRun& run) {
  run.App().SetCalculation(host::xlCalculationManual);
  run.App().SetReferenceStyle(host::xlR1C1);
}

// A failure before anything was switched off leaves Excel's settings as the user had them.
void ExpectUsersSettings(SimRun& run) {
  const host::Application app = run.App();
  EXPECT_EQ(app.Calculation(), host::xlCalculationManual);
  EXPECT_EQ(app.ReferenceStyle(), host::xlR1C1);
  EXPECT_TRUE(app.DisplayAlerts());
  EXPECT_TRUE(app.EnableEvents());
  EXPECT_TRUE(app.ScreenUpdating());
  EXPECT_TRUE(run.StatusTexts().empty());
}

struct EarlyPhase {
  const char* name;
  const char* call;
  bool switched_off;  // whether the run had begun to switch Excel's settings off
};

void PrintTo(const EarlyPhase& value, std::ostream* out) {
  *out << value.name;
}

class EarlyFailureTest : public testing::TestWithParam<EarlyPhase> {};

// Before the first save nothing is lost yet: the failure is reported, but no workbook is closed
// and no file touched. Excel's settings are written back only once the run has switched them
// off; a failure in the checks leaves them as the user had them.
TEST_P(EarlyFailureTest, ReportsButDiscardsNothing) {
  const EarlyPhase& phase = GetParam();
  const std::size_t position = PositionOf("", phase.call);
  SimRun run;
  OpenEveryPhasesBook(run);
  SetUsersSettings(run);
  const auto files = run.folder.Contents();
  run.excel.instruments().FailNthCall(static_cast<int64_t>(position), 1004, "Injected failure");
  run.Run();

  EXPECT_EQ(run.Messages(), std::vector<std::string>{kInjected});
  if (phase.switched_off) {
    ExpectFixedSettings(run);
  } else {
    ExpectUsersSettings(run);
  }
  EXPECT_TRUE(run.dialog.Closed()) << run.dialog.closing;
  EXPECT_TRUE(run.dialog.cancel_enabled);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
  EXPECT_EQ(run.folder.Contents(), files);
}

INSTANTIATE_TEST_SUITE_P(
    BeforeTheFirstSave, EarlyFailureTest,
    testing::Values(EarlyPhase{"FindingAVisibleWindow", "Get Windows", false},
                    EarlyPhase{"ReadingTheWorkbook", "Get FullName", false},
                    EarlyPhase{"ReadingTheProjectLock", "Get Protection", false},
                    EarlyPhase{"TheProtectionOfTheStructure", "Get ProtectStructure", false},
                    EarlyPhase{"ThePasswordCheck", "Get HasPassword", false},
                    EarlyPhase{"SwitchingOffTheScreen", "Put ScreenUpdating(False)", true},
                    EarlyPhase{"SwitchingOff", "Put EnableEvents(False)", true},
                    EarlyPhase{"ResettingAUsedRange", "Call Show", true},
                    EarlyPhase{"TheFirstSave", "Call SaveAs(", true}),
    [](const testing::TestParamInfo<EarlyPhase>& info) { return std::string(info.param.name); });

TEST(ExitBlock, AFileThatCannotBeMeasuredIsReportedBeforeAnythingChanges) {
  SimRun run;
  run.Open("Book1.xls", kBook);
  SetUsersSettings(run);
  // The file goes away after Excel opened it.
  std::filesystem::remove(run.folder.host_path() + "/Book1.xls");
  run.Run();
  EXPECT_EQ(run.Messages(), std::vector<std::string>{"Error Number : 53\r\nFile not found"});
  ExpectUsersSettings(run);
  EXPECT_TRUE(run.dialog.Closed());
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
}

// The run claims the temporary copy's name (an empty file) once its checks pass; a failure
// before the temporary save wrote the copy over it gives the claim up, and nothing else goes.
TEST(ExitBlock, AFailureBeforeTheTemporarySaveGivesUpTheRunsClaimOnTheFolder) {
  const std::size_t position = PositionOf("", "Call Add(");
  SimRun run;
  OpenEveryPhasesBook(run);
  run.folder.Write("xlDummy.xlsx", "the user's, of another extension");
  run.excel.instruments().FailNthCall(static_cast<int64_t>(position), 1004, "Injected failure");
  run.Run();
  EXPECT_EQ(run.Messages(), std::vector<std::string>{kInjected});
  EXPECT_FALSE(run.folder.Has("xlDummy.xls"));
  EXPECT_EQ(run.folder.Read("xlDummy.xlsx"), "the user's, of another extension");
}

// A second failure inside the exit block is ignored and the remaining steps still run.
TEST(ExitBlock, GoesOnPastItsOwnFailures) {
  struct Case {
    const char* name;
    const char* after;       // the first call fails after the first call of this
    const char* first_call;  // fails once; empty: none
    const char* member;      // fails at every call
  };
  const Case cases[] = {
      {"SettingFailsBeforeTheFirstSave", "", "", "Calculation"},
      {"ClosingFailsAfterAMoveFailed", "Call Move(", "Call Move(", "Close"},
      {"ActivatingFailsAfterAMoveFailed", "Call Move(", "Call Move(", "Activate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t position = *c.first_call ? PositionOf(c.after, c.first_call) : 0;
    SimRun run;
    OpenEveryPhasesBook(run);
    if (position > 0)
      run.excel.instruments().FailNthCall(static_cast<int64_t>(position), 1004, "Injected failure");
    run.excel.instruments().FailMember(c.member, 1004, "Injected failure");
    run.Run();
    run.excel.instruments().ClearFaults();

    EXPECT_EQ(run.Messages(), std::vector<std::string>{kInjected});
    const host::Application app = run.App();
    EXPECT_TRUE(app.DisplayAlerts());
    EXPECT_TRUE(app.EnableEvents());
    EXPECT_TRUE(app.ScreenUpdating());
    EXPECT_EQ(app.ReferenceStyle(), host::xlA1);
    EXPECT_EQ(run.StatusTexts().back(), "<False>");
    EXPECT_TRUE(run.dialog.Closed()) << run.dialog.closing;
    EXPECT_FALSE(run.folder.Has("xlDummy.xls"));
    EXPECT_EQ(run.FileContent("Book1.xls").sheets.size(), 2u);
  }
}

// Whichever host call fails, the run ends in one message with the dialog closed, the user's
// data in its file and none of the run's temporary files left. The failure is one Excel never
// uses to say "no cells were found" (its 1004 from SpecialCells, which the formatting removal
// takes at its word), so that every call's failure is a real failure here.
TEST(ExitBlock, EveryCallFailingOnceLosesNothing) {
  SimRun dry;
  OpenEveryPhasesBook(dry);
  dry.logging = true;
  dry.Run();
  const std::size_t total = dry.log.calls().size();
  ASSERT_GT(total, 50u);
  const std::size_t switch_off = dry.log.Find("Put ScreenUpdating(False)");
  ASSERT_GT(switch_off, 0u);

  for (std::size_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(testing::Message() << "call " << n << ": " << dry.log.calls()[n - 1]);
    SimRun run;
    OpenEveryPhasesBook(run);
    run.excel.instruments().FailNthCall(static_cast<int64_t>(n), 70, "Permission denied");
    run.Run();

    // One message: the report or the failure. A failure in the exit block of a completed run
    // comes after the report, and the exit block goes round again to report it.
    const std::vector<std::string> messages = run.Messages();
    ASSERT_FALSE(messages.empty());
    ASSERT_LE(messages.size(), 2u);
    if (messages.size() == 2) {
      EXPECT_EQ(messages[0].rfind("Book1.xls\n", 0), 0u) << messages[0];
      EXPECT_EQ(messages[1], "Error Number : 70\r\nPermission denied");
    }
    EXPECT_TRUE(run.dialog.Closed());
    const std::vector<std::string> open = run.excel.OpenWorkbookNames();
    EXPECT_TRUE(open.empty() || open == std::vector<std::string>{"Book1.xls"});
    // Nothing is written back after a failure before anything was switched off (the picture
    // test takes its own failures as "no picture", and the run goes on).
    if (n < switch_off && messages.back().rfind("Error Number : ", 0) == 0) {
      EXPECT_TRUE(run.StatusTexts().empty());
    } else {
      ExpectFixedSettings(run);
    }
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    ASSERT_EQ(saved.sheets.size(), 2u);
    ASSERT_NE(saved.sheets[0].cells.Get(1, 1), nullptr);
    ASSERT_NE(saved.sheets[0].cells.Get(2, 1), nullptr);
    EXPECT_EQ(saved.sheets[0].cells.Get(2, 1)->FormulaText(), "=A1*2");
    std::map<std::string, std::string> files = run.folder.Contents();
    files.erase("Book1.xls");
    files.erase("Module1.txt");  // an export a failed step had just written
    EXPECT_TRUE(files.empty()) << files.begin()->first;
  }
}

}  // namespace
}  // namespace corvane::reduce
