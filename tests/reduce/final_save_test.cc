// The final save and the size report, on the substitute Excel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/automation_error.h"
#include "platform/native_path.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

int64_t Kilobytes(uintmax_t bytes) {
  return static_cast<int64_t>(std::nearbyint(static_cast<double>(bytes) / 1024.0));
}

uintmax_t FileSize(const SimRun& run, const std::string& name) {
  return std::filesystem::file_size(run.folder.host_path() + "/" + name);
}

TEST(SizeReport, NamesTheWorkbookAndBothSizesWhenTheFileShrank) {
  SimRun run;
  const host::Workbook book =
      run.Open("Bloated.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})",
                                                              R"(, "formats": ["A1:Z20000"])")}));
  // Saved by Excel: one record per formatted row.
  book.SaveAs(run.folder.HostFile("Bloated.xls"));
  const int64_t before = Kilobytes(FileSize(run, "Bloated.xls"));
  run.dialog.check1 = 1;
  run.Run();
  const int64_t after = Kilobytes(FileSize(run, "Bloated.xls"));

  ASSERT_GT(before, after);
  EXPECT_EQ(run.Messages(),
            std::vector<std::string>{"Bloated.xls\nFinished reducing of File size from " +
                                     std::to_string(before) + " kb to the extent...." +
                                     std::to_string(after) + " kb"});
  EXPECT_EQ(run.messages.transcript()[0].buttons, platform::Buttons::kOk);
}

TEST(SizeReport, SaysOnlyFinishedWhenTheFileDidNotShrink) {
  SimRun run;
  // Under half a kilobyte before: nothing after the run can be smaller.
  run.Open("Tiny.xls", WorkbookFileText({WorksheetJson("A", "Sheet1")}));
  ASSERT_LT(FileSize(run, "Tiny.xls"), 512u);
  run.Run();
  EXPECT_EQ(run.Messages(), std::vector<std::string>{"Tiny.xls\nFinished cleaning of workbook."});
}

// A host that names the temporary copy otherwise (a format of its own) still has it removed,
// and the finished reduction is reported as such.
TEST(FinalSave, RemovesTheTemporaryCopyUnderTheNameTheHostGaveIt) {
  SimRun run;
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1")}));
  run.logging = true;
  run.log.rewrite = [](std::string_view member, std::vector<host::Variant>& args) {
    if (member == "SaveAs" && args.size() == 1 && args[0].ToText().ends_with("\\xlDummy"))
      args[0] = host::Variant(args[0].ToText() + ".xlsb");
  };
  run.Run();

  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0], "Book1.xls\nFinished cleaning of workbook.");
  EXPECT_TRUE(run.dialog.Closed());
  EXPECT_EQ(run.folder.Contents().size(), 1u);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
}

// Excel keeps a workbook's own format when it saves under a name without extension, so the
// temporary copy of an .xlsm workbook is "xlDummy.xlsm": the run finishes and removes it.
TEST(FinalSave, AWorkbookOfTheNewerFormatIsReducedAndItsCopyRemoved) {
  SimRun run;
  run.Open("Book1.xlsm", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42})")}));
  run.Run();

  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0], "Book1.xlsm\nFinished cleaning of workbook.");
  EXPECT_EQ(run.folder.Contents().size(), 1u) << "temporary copy or backup left behind";
  EXPECT_EQ(run.FileContent("Book1.xlsm").sheets.at(0).cells.Get(1, 1)->number, 42);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xlsm"});
}

// Something else removed the temporary copy before the run came to it.
class VanishingCopyFileSystem : public platform::PosixFileSystem {
 public:
  bool OrdinaryFileExists(const std::string& file_name) override {
    if (file_name.ends_with("\\xlDummy.xls"))
      std::filesystem::remove(platform::NativePath(file_name));
    return PosixFileSystem::OrdinaryFileExists(file_name);
  }
};

TEST(FinalSave, ATemporaryCopyAlreadyGoneIsNoFailure) {
  SimRun run;
  VanishingCopyFileSystem files;
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1")}));
  run.files_override = &files;
  run.Run();
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0], "Book1.xls\nFinished cleaning of workbook.");
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
}

// The folder cannot be looked into at the end (a network share that stops answering, a
// permission taken away): the reduction is saved and reported, and then, as the exit block
// reports a failure, that a temporary file could not be checked for.
class UnseeingFileSystem : public platform::PosixFileSystem {
 public:
  std::string unseen;
  bool OrdinaryFileExists(const std::string& file_name) override {
    if (file_name.ends_with(unseen)) throw host::AutomationError(75, "Path/File access error");
    return PosixFileSystem::OrdinaryFileExists(file_name);
  }
};

TEST(FinalSave, ACleanUpThatCannotTellIsReportedAfterTheReport) {
  struct Case {
    const char* unseen;
    std::string extra;
    std::vector<std::string> left;  // files besides the workbook's afterwards
  };
  const Case cases[] = {
      {"\\xlDummy.xls", "", {"xlDummy.xls"}},
      // The temporary save made Excel's backup of an earlier copy.
      {"\\Backup of xlDummy.xlk",
       R"(, "createBackup": true)",
       {"Backup of Book1.xlk", "Backup of xlDummy.xlk"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unseen);
    SimRun run;
    UnseeingFileSystem files;
    files.unseen = c.unseen;
    run.Open("Book1.xls",
             WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42})")}, c.extra));
    run.files_override = &files;
    run.Run();

    EXPECT_EQ(run.Messages(),
              (std::vector<std::string>{"Book1.xls\nFinished cleaning of workbook.",
                                        "Error Number : 75\r\nPath/File access error"}));
    EXPECT_EQ(run.FileContent("Book1.xls").sheets.at(0).cells.Get(1, 1)->number, 42);
    std::vector<std::string> left;
    for (const auto& [name, content] : run.folder.Contents())
      if (name != "Book1.xls") left.push_back(name);
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(run.dialog.Closed());
    EXPECT_TRUE(run.App().ScreenUpdating());
  }
}

// A workbook of the temporary copy's own name would have its only copy of the user's data
// saved over by the skeleton: the checks refuse it before anything changes.
TEST(FinalSave, AWorkbookNamedLikeTheTemporaryCopyKeepsItsData) {
  SimRun run;
  run.Open("XLDUMMY.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42})")}));
  const auto files = run.folder.Contents();
  run.Run();
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].rfind("This workbook's file name is one the reduction uses", 0), 0u)
      << run.Messages()[0];
  EXPECT_EQ(run.folder.Contents(), files);
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"XLDUMMY.xls"});
  EXPECT_TRUE(run.dialog.Untouched());
}

}  // namespace
}  // namespace corvane::reduce
