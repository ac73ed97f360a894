// The run's files in the workbook's folder are its own from start to end: its claim on the
// folder keeps a second run out, the export files are made where nothing was, and a file
// another program puts in the place of one the run wrote is neither read nor overwritten.
#include "reduce/run_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "platform/native_path.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

const std::string kOurs = WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42})")});
const std::string kTheirs = WorkbookFileText({WorksheetJson("Theirs", "Sheet1", R"({"A1": 7})")});

// The real file system with a hook: the nth time the run asks a file's identity (or, for
// EntryExists, whether a name is taken) for a name ending in `leaf`, `act` runs first, as if
// another program did something at that moment.
class MeddledFileSystem : public platform::PosixFileSystem {
 public:
  enum class At { kIdentity, kEntryExists };
  MeddledFileSystem(At at, std::string leaf, int nth, std::function<void()> act)
      : at_(at), leaf_(std::move(leaf)), nth_(nth), act_(std::move(act)) {}

  platform::FileIdentity Identity(const std::string& file_name) override {
    Meddle(At::kIdentity, file_name);
    return PosixFileSystem::Identity(file_name);
  }
  bool EntryExists(const std::string& name) override {
    const bool there = PosixFileSystem::EntryExists(name);
    Meddle(At::kEntryExists, name);
    return there;
  }

 private:
  void Meddle(At at, const std::string& name) {
    if (at == at_ && name.ends_with("\\" + leaf_) && ++seen_ == nth_) act_();
  }
  At at_;
  std::string leaf_;
  int nth_;
  std::function<void()> act_;
  int seen_ = 0;
};

// Another program's safe save: a new file renamed over the old one.
void ReplaceFile(const test_support::TempFolder& folder, const std::string& name,
                 const std::string& content) {
  folder.Write("their save.tmp", content);
  std::filesystem::rename(folder.Native("their save.tmp"), folder.Native(name));
}

TEST(RunFiles, AFileReplacedWhileTheRunWorksIsNeitherReadNorOverwritten) {
  struct Case {
    const char* name;
    const char* replaced;
    int nth_look;  // the run's look at that file before which it is replaced
    // What the workbook's file holds afterwards: theirs, or the first save's (ours).
    bool book_is_theirs;
  };
  const Case cases[] = {
      // The looks at Book1.xls: after the first save, before it is re-opened, before the final
      // save. At xlDummy.xls: the claim made, after the temporary save, before the final save.
      {"the workbook's file, before it is re-opened", "Book1.xls", 2, true},
      {"the workbook's file, before the final save", "Book1.xls", 3, true},
      {"the temporary copy, before the final save", "xlDummy.xls", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    MeddledFileSystem files(MeddledFileSystem::At::kIdentity, c.replaced, c.nth_look,
                            [&] { ReplaceFile(run.folder, c.replaced, kTheirs); });
    run.files_override = &files;
    run.Open("Book1.xls", kOurs);
    run.Run();

    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0],
              "Error Number : 75\r\nPath/File access error: " + run.folder.HostFile(c.replaced) +
                  " is no longer the file this reduction wrote: another program replaced, "
                  "changed or removed it while the reduction worked. The reduction stopped and "
                  "wrote over neither that file nor the workbook's");
    EXPECT_TRUE(run.dialog.Closed());
    EXPECT_EQ(run.folder.Read(c.replaced), kTheirs) << "their file is left as they wrote it";
    EXPECT_EQ(run.FileContent("Book1.xls").sheets.at(0).name, c.book_is_theirs ? "Theirs" : "Data");
    // The run's own copy goes when it is still the run's; theirs stays.
    EXPECT_EQ(run.folder.Has("xlDummy.xls"), std::string(c.replaced) == "xlDummy.xls");
  }
}

// A second run in the same folder, on another workbook in another Excel, while the first one
// works: it is refused before anything changes, and the first one finishes.
TEST(RunFiles, ASecondRunInTheSameFolderIsRefusedWhileTheFirstWorks) {
  SimRun first;
  SimRun second;
  first.folder.Write("Book2.xls", kTheirs);
  RunOutcome second_outcome;
  // Once the first run has made its first save.
  MeddledFileSystem files(MeddledFileSystem::At::kIdentity, "Book1.xls", 1, [&] {
    second.excel.OpenWorkbook(first.folder.HostFile("Book2.xls"));
    second_outcome = second.Run();
  });
  first.files_override = &files;
  first.Open("Book1.xls", kOurs);
  first.dialog.check2 = 1;
  first.Run();

  EXPECT_EQ(second_outcome.outcome, Outcome::kRefused);
  ASSERT_EQ(second.Messages().size(), 1u);
  EXPECT_EQ(second.Messages()[0].rfind("A file named xlDummy.xls is in this workbook's folder (" +
                                           first.folder.host_path() + ")",
                                       0),
            0u)
      << second.Messages()[0];
  EXPECT_TRUE(second.dialog.Untouched());
  EXPECT_EQ(first.folder.Read("Book2.xls"), kTheirs);

  ASSERT_EQ(first.Messages().size(), 1u);
  EXPECT_EQ(first.Messages()[0], "Book1.xls\nFinished cleaning of workbook.");
  std::vector<std::string> names;
  for (const auto& [name, content] : first.folder.Contents()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Book1.xls", "Book2.xls"}));
}

// A file of an export's name that appears after the run looked (another run's export, a
// user's save) is not written over: the run makes its export files where nothing is, and
// goes through a folder of its own when a name is taken.
TEST(RunFiles, AnExportNameTakenAfterTheLookIsNotWrittenOver) {
  for (const char* taken : {"Module1.txt", "Module1.frx"}) {
    SCOPED_TRACE(taken);
    SimRun run;
    MeddledFileSystem files(MeddledFileSystem::At::kEntryExists, taken, 1,
                            [&] { run.folder.Write(taken, "theirs"); });
    run.files_override = &files;
    run.Open("Book1.xls",
             WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42})")},
                              R"(, "vbaProject": {"modules": [{"name": "Module1", "type": 1, )"
                              R"("code": "Sub A()\nEnd Sub"}]})"));
    run.dialog.check2 = 1;
    run.Run();

    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0], "Book1.xls\nFinished cleaning of workbook.");
    EXPECT_EQ(run.folder.Read(taken), "theirs");
    std::vector<std::string> names;
    for (const auto& [name, content] : run.folder.Contents()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Book1.xls", taken}));
    const sim::WorkbookModel reduced = run.FileContent("Book1.xls");
    ASSERT_EQ(reduced.modules.size(), 1u);
    EXPECT_NE(reduced.modules[0].code.find("Sub A()"), std::string::npos);
  }
}

}  // namespace
}  // namespace corvane::reduce
