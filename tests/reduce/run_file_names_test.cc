// The run writes and deletes files under fixed names beside the workbook ("xlDummy" with the
// host's extension, "Backup of xlDummy.xlk"), and Excel gives a name without an extension one
// of its own: whatever the workbook and its folder are called, no file of the user's is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

const std::string kRename =
    "This workbook's file name is one the reduction uses for its own files (xlDummy with any "
    "extension, Backup of xlDummy.xlk). Rename the workbook first, then retry.";
const std::string kNoExtension =
    "This workbook's file name has no extension, so Excel would save it under another name. "
    "Save it with its proper extension (such as .xls) first, then retry.";

const std::string kUsersBackup = "the user's own file, named like Excel's backup";
const std::string kLeftover = "a temporary copy left by an earlier run";
// The start of the refusal for a file of the temporary copy's name; the folder follows.
const std::string kTemporaryNameTaken = "A file named xlDummy.xls is in this workbook's folder (";
const std::string kOtherWorkbook =
    WorkbookFileText({WorksheetJson("Other", "Sheet1", R"({"A1": 7})")});

struct Settings {
  int32_t calculation;
  int32_t reference_style;
  bool operator==(const Settings&) const = default;
};

Settings Read(const SimRun& run) {
  return {run.App().Calculation(), run.App().ReferenceStyle()};
}

const Settings kUsers{host::xlCalculationManual, host::xlR1C1};
const Settings kExitBlocks{host::xlCalculationAutomatic, host::xlA1};

struct Case {
  std::string name;
  std::string workbook;                                     // its file name
  std::vector<std::pair<std::string, std::string>> others;  // the user's files beside it
  std::string extra;                                        // of the workbook's file
  std::string refusal;                                      // empty: the run completes
  // Every file of the folder afterwards, by name, content compared for the user's files.
  std::vector<std::string> folder_after;
};

void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

class RunFileNamesTest : public testing::TestWithParam<Case> {};

TEST_P(RunFileNamesTest, LeaveTheUsersFilesAsTheyWere) {
  const Case& c = GetParam();
  SimRun run;
  for (const auto& [name, content] : c.others) run.folder.Write(name, content);
  run.Open(
      c.workbook,
      WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1, "A2": "=A1"})")}, c.extra));
  run.App().SetCalculation(kUsers.calculation);
  run.App().SetReferenceStyle(kUsers.reference_style);
  const auto before = run.folder.Contents();
  run.Run();

  const auto after = run.folder.Contents();
  std::vector<std::string> names;
  for (const auto& [name, content] : after) names.push_back(name);
  std::vector<std::string> expected = c.folder_after;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  for (const auto& [name, content] : c.others)
    if (after.contains(name) && name.rfind("xlDummy", 0) != 0) {
      EXPECT_EQ(after.at(name), content) << name;
    }
  ASSERT_EQ(run.Messages().size(), 1u);
  if (!c.refusal.empty()) {
    if (c.refusal == kTemporaryNameTaken)
      EXPECT_EQ(run.Messages()[0].rfind(c.refusal + run.folder.host_path() + ").", 0), 0u)
          << run.Messages()[0];
    else
      EXPECT_EQ(run.Messages()[0], c.refusal);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Read(run), kUsers);
    EXPECT_TRUE(run.dialog.Untouched()) << run.dialog.closing;
    EXPECT_TRUE(run.dialog.label1_visible);
    EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{c.workbook});
  } else {
    EXPECT_EQ(run.Messages()[0].rfind(c.workbook + "\n", 0), 0u) << run.Messages()[0];
    EXPECT_EQ(Read(run), kExitBlocks);
    EXPECT_TRUE(run.dialog.Closed());
  }
}

const char* const kBackupOfTheCopy = "Backup of xlDummy.xlk";

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"TheUsersFileNamedLikeTheBackupOfTheCopy",
       "Book1.xls",
       {{kBackupOfTheCopy, kUsersBackup}},
       "",
       "",
       {kBackupOfTheCopy, "Book1.xls"}},
      // It may be the user's, or a copy of an earlier run's, or of one working there now.
      {"AFileOfTheTemporaryCopysNameIsLeftAndRefused",
       "Book1.xls",
       {{"xlDummy.xls", kLeftover}},
       "",
       kTemporaryNameTaken,
       {"Book1.xls", "xlDummy.xls"}},
      {"OnlyTheWorkbooksOwnExtensionIsTheTemporaryCopysName",
       "Book1.xls",
       {{"xlDummy.xlsm", kLeftover}, {"xlDummy.txt", kLeftover}},
       "",
       "",
       {"Book1.xls", "xlDummy.txt", "xlDummy.xlsm"}},
      // The temporary save keeps the file it writes over, the run's empty claim of the name, as
      // Excel's backup of it: that one is the run's.
      {"TheBackupTheTemporarySaveMakesIsRemoved",
       "Book1.xls",
       {},
       R"(, "createBackup": true)",
       "",
       {"Backup of Book1.xlk", "Book1.xls"}},
      {"NamesThatOnlyContainTheFixedOnes",
       "My xlDummy2.xls",
       {{kBackupOfTheCopy, kUsersBackup}},
       "",
       "",
       {kBackupOfTheCopy, "My xlDummy2.xls"}},
      {"ABackupOfTheCopyNamedXls", "Backup of xlDummy.xls", {}, "", "", {"Backup of xlDummy.xls"}},
      // Excel would save "Report" as "Report.xls", over the other workbook.
      {"NoExtensionBesideTheWorkbookItWouldBecome",
       "Report",
       {{"Report.xls", kOtherWorkbook}},
       "",
       kNoExtension,
       {"Report", "Report.xls"}},
      {"ATrailingDotBesideTheWorkbookItWouldBecome",
       "Report.",
       {{"Report.xls", kOtherWorkbook}},
       "",
       kNoExtension,
       {"Report.", "Report.xls"}},
      {"NoExtensionAlone", "Report", {}, "", kNoExtension, {"Report"}},
  };
  // Windows, and so Excel, ignores the letter case of file names.
  for (const char* name :
       {"Backup of xlDummy.xlk", "BACKUP OF XLDUMMY.XLK", "backup of XlDummy.xLK", "xlDummy.xls",
        "XLDUMMY.XLS", "xldummy.xlsm", "xlDummy.xlk", "XlDummy"}) {
    std::string label = std::string("NamedLike_") + name;
    for (char& ch : label)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    cases.push_back(
        {label, name, {{"Report.xls", kOtherWorkbook}}, "", kRename, {name, "Report.xls"}});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Folders, RunFileNamesTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// After a failure the exit block removes Excel's backup of the temporary copy only when this
// run's temporary save made it.
TEST(RunFileNames, AFailureRemovesOnlyTheBackupTheTemporarySaveMade) {
  struct Case {
    const char* name;
    std::string extra;
    bool users_backup;
    std::vector<std::string> folder_after;
  };
  const Case cases[] = {
      {"the user's file of the backup's name stays", "", true, {kBackupOfTheCopy, "Book1.xls"}},
      {"the backup the temporary save made goes",
       R"(, "createBackup": true)",
       false,
       {"Backup of Book1.xlk", "Book1.xls"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    if (c.users_backup) run.folder.Write(kBackupOfTheCopy, kUsersBackup);
    run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", "{}")}, c.extra));
    // The sheets cannot be moved, as a group or one by one.
    run.excel.instruments().FailMember("Move", 1004, "Injected failure");
    run.Run();
    run.excel.instruments().ClearFaults();

    EXPECT_EQ(run.Messages(), std::vector<std::string>{"Error Number : 1004\r\nInjected failure"});
    std::vector<std::string> names;
    for (const auto& [name, content] : run.folder.Contents()) names.push_back(name);
    EXPECT_EQ(names, c.folder_after);
    if (c.users_backup) {
      EXPECT_EQ(run.folder.Read(kBackupOfTheCopy), kUsersBackup);
    }
  }
}

// The net below the checks: a first save that lands anywhere but on wbFull stops the run with
// the failure report, and neither file is deleted nor the workbook closed.
TEST(RunFileNames, AFirstSaveUnderAnotherNameStopsTheRunAndDeletesNothing) {
  SimRun run;
  run.folder.Write("Elsewhere.xls", kOtherWorkbook);
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")}));
  const std::string original = run.folder.Read("Book1.xls");
  run.logging = true;
  const std::string elsewhere = run.folder.HostFile("Elsewhere.xls");
  run.log.rewrite = [&](std::string_view member, std::vector<host::Variant>& args) {
    if (member == "SaveAs" && args.size() == 4) args[0] = host::Variant(elsewhere);
  };
  run.Run();

  EXPECT_EQ(run.Messages(),
            std::vector<std::string>{"Error Number : 52\r\nBad file name or number"});
  EXPECT_EQ(run.folder.Read("Book1.xls"), original);
  EXPECT_TRUE(run.folder.Has("Elsewhere.xls"));
  EXPECT_EQ(run.folder.Contents().size(), 2u);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Elsewhere.xls"});
  EXPECT_EQ(Read(run), kExitBlocks);
  EXPECT_TRUE(run.dialog.Closed());
}

}  // namespace
}  // namespace corvane::reduce
