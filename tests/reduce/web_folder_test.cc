// A workbook in a OneDrive or SharePoint folder, which Microsoft 365 reports by its web address:
// the run works on the local file the sync client keeps, and refuses when none is known.
#include <gtest/gtest.h>

#include "reduce/inspection.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

const std::string kWebFolder = "https://d.docs.live.net/f9d8c1184686d493/Documents";
const std::string kRefusal =
    "This workbook is opened from a web address (OneDrive or SharePoint), not from a folder on "
    "this computer, so it cannot be reduced. Save a copy of it in a folder on this computer, "
    "then retry.";

std::string Book() {
  return WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 42, "A2": "=A1*2"})",
                                         R"(, "formats": ["A1:C400"])")},
                          R"(, "vbaProject": {"modules": [{"name": "Module1", "type": 1, )"
                          R"("code": "Sub A()\nEnd Sub"}]})");
}

enum class Mount { kNone, kTheFolder, kAnotherFolder };

TEST(WebFolder, TheRunWorksOnTheLocalFileOrRefuses) {
  struct Case {
    const char* name;
    Mount mount;
    bool reduced;
  };
  const Case cases[] = {
      {"the sync client keeps it here", Mount::kTheFolder, true},
      {"no sync client", Mount::kNone, false},
      {"the sync client's folder does not hold it", Mount::kAnotherFolder, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.excel.AddWebFolder(run.folder.host_path(), kWebFolder);
    if (c.mount == Mount::kTheFolder)
      run.synced = platform::ListedSyncedFolders({{kWebFolder + "/", run.folder.host_path()}});
    if (c.mount == Mount::kAnotherFolder)
      run.synced = platform::ListedSyncedFolders({{kWebFolder, run.folder.host_path() + "\\Old"}});
    const host::Workbook opened = run.Open("Book1.xls", Book());
    ASSERT_EQ(opened.FullName(), kWebFolder + "/Book1.xls") << "Excel reports the web address";
    run.dialog.check1 = 1;
    run.dialog.check2 = 1;
    const auto before = run.folder.Contents();
    run.Run();

    ASSERT_EQ(run.Messages().size(), 1u);
    if (!c.reduced) {
      EXPECT_EQ(run.Messages()[0], kRefusal);
      EXPECT_EQ(run.folder.Contents(), before);
      EXPECT_TRUE(run.dialog.Untouched());
      EXPECT_FALSE(run.dialog.label1_visible);
      continue;
    }
    EXPECT_EQ(run.Messages()[0].rfind("Book1.xls\nFinished ", 0), 0u) << run.Messages()[0];
    EXPECT_EQ(run.dialog.label1.rfind("Book1.xls......FileSize ... ", 0), 0u);
    const sim::WorkbookModel reduced = run.FileContent("Book1.xls");
    ASSERT_EQ(reduced.sheets.size(), 1u);
    EXPECT_EQ(reduced.sheets[0].cells.Get(1, 1)->number, 42);
    ASSERT_EQ(reduced.modules.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, content] : run.folder.Contents()) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"Book1.xls"});
    EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
  }
}

TEST(WebFolder, TheInspectionAnnouncesTheSame) {
  for (const bool mounted : {true, false}) {
    SCOPED_TRACE(mounted ? "mounted" : "not mounted");
    SimRun run;
    run.excel.AddWebFolder(run.folder.host_path(), kWebFolder);
    platform::ListedSyncedFolders synced;
    if (mounted) synced = platform::ListedSyncedFolders({{kWebFolder, run.folder.host_path()}});
    run.folder.Write("Book1.xls", Book());
    platform::PosixFileSystem files;
    platform::Services services{&files, nullptr, nullptr, nullptr, '.'};
    services.synced = &synced;
    const Inspection inspection =
        InspectWorkbookFile(run.App(), services, run.folder.HostFile("Book1.xls"));
    EXPECT_TRUE(inspection.Complete());
    if (mounted) {
      EXPECT_EQ(inspection.checks.ending, CheckVerdict::Ending::kProceed);
      EXPECT_TRUE(inspection.checks.sizeLine);
      ASSERT_TRUE(inspection.components.read);
      EXPECT_EQ(inspection.components.value.standard, 1);
    } else {
      EXPECT_EQ(inspection.checks.ending, CheckVerdict::Ending::kRefused);
      EXPECT_EQ(inspection.checks.refusal, kRefusal);
    }
  }
}

}  // namespace
}  // namespace corvane::reduce
