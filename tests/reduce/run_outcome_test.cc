// What Reducefilesize says about how it ended, for each way a run can end.
#include <gtest/gtest.h>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

struct Ending {
  const char* name;
  std::string json;  // empty: no workbook open
  std::vector<platform::Answer> answers;
  const char* failing_member;  // nullptr: nothing injected
  Outcome outcome;
  int32_t number;
  const char* description;
};

void PrintTo(const Ending& value, std::ostream* out) {
  *out << value.name;
}

class RunOutcomeTest : public testing::TestWithParam<Ending> {};

TEST_P(RunOutcomeTest, SaysHowTheRunEnded) {
  const Ending& ending = GetParam();
  SimRun run;
  if (!ending.json.empty()) run.Open("Book1.xls", ending.json);
  for (platform::Answer answer : ending.answers) run.messages.Script(answer);
  if (ending.failing_member != nullptr)
    run.excel.instruments().FailMember(ending.failing_member, 1004, "Injected failure");

  const RunOutcome said = run.Run();

  EXPECT_EQ(said.outcome, ending.outcome);
  EXPECT_EQ(said.failure.number, ending.number);
  EXPECT_EQ(said.failure.description, ending.description);
  // The exit block's report and the outcome agree.
  const std::vector<std::string> messages = run.Messages();
  const bool reported = !messages.empty() && messages.back().rfind("Error Number : ", 0) == 0;
  EXPECT_EQ(reported, ending.outcome == Outcome::kFailed);
}

const std::string kPlain = WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")});
const std::string kPassword = WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")},
                                               R"(, "openPassword": "pw")");

INSTANTIATE_TEST_SUITE_P(
    Endings, RunOutcomeTest,
    testing::Values(Ending{"NoWorkbookIsRefused", "", {}, nullptr, Outcome::kRefused, 0, ""},
                    Ending{"TheAnswerNoIsDeclined",
                           kPassword,
                           {platform::Answer::kNo},
                           nullptr,
                           Outcome::kDeclined,
                           0,
                           ""},
                    Ending{"TheAnswerYesCompletes",
                           kPassword,
                           {platform::Answer::kYes},
                           nullptr,
                           Outcome::kCompleted,
                           0,
                           ""},
                    Ending{
                        "APlainWorkbookCompletes", kPlain, {}, nullptr, Outcome::kCompleted, 0, ""},
                    Ending{"AFailedSaveFailsWithItsNumberAndText",
                           kPlain,
                           {},
                           "SaveAs",
                           Outcome::kFailed,
                           1004,
                           "Injected failure"},
                    Ending{"AFailureBeforeTheFirstSaveFails",
                           kPlain,
                           {},
                           "EnableEvents",
                           Outcome::kFailed,
                           1004,
                           "Injected failure"},
                    Ending{"AFailureOfTheRebuildFails",
                           kPlain,
                           {},
                           "Move",
                           Outcome::kFailed,
                           1004,
                           "Injected failure"}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::reduce
