// picfound on the substitute Excel: where it looks, in which order, and its failure rule.
#include "reduce/header_pictures.h"

#include <gtest/gtest.h>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::CallLog;
using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

std::string WithPicture(const std::string& name, const std::string& slot) {
  return WorksheetJson(name, "Code" + name, "{}",
                       R"(, "pageSetup": {")" + slot + R"(": "C:\\logo.jpg"})");
}

TEST(Picfound, FindsAPictureInAnySlotOfAnySheet) {
  struct Case {
    const char* name;
    std::string json;
    bool found;
  };
  const Case cases[] = {
      {"none", WorkbookFileText({WorksheetJson("A", "Sheet1"), WorksheetJson("B", "Sheet2")}),
       false},
      {"empty file name",
       WorkbookFileText(
           {WorksheetJson("A", "Sheet1", "{}", R"(, "pageSetup": {"leftHeaderPicture": ""})")}),
       false},
      {"left header", WorkbookFileText({WithPicture("A", "leftHeaderPicture")}), true},
      {"centre header", WorkbookFileText({WithPicture("A", "centerHeaderPicture")}), true},
      {"right header", WorkbookFileText({WithPicture("A", "rightHeaderPicture")}), true},
      {"left footer", WorkbookFileText({WithPicture("A", "leftFooterPicture")}), true},
      {"right footer", WorkbookFileText({WithPicture("A", "rightFooterPicture")}), true},
      {"centre footer of the last sheet",
       WorkbookFileText({WorksheetJson("A", "Sheet1"), WorksheetJson("B", "Sheet2"),
                         WithPicture("C", "centerFooterPicture")}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.Open("Book1.xls", c.json);
    EXPECT_EQ(picfound(run.App()).found, c.found);
  }
}

TEST(Picfound, ReadsAllSixSlotsOfASheetThenStopsAtTheFirstPicture) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("A", "Sheet1"), WithPicture("B", "leftHeaderPicture"),
                             WithPicture("C", "leftHeaderPicture")}));
  CallLog log;
  EXPECT_TRUE(picfound(host::Application(log.Wrap(run.excel.Application()))).found);
  const std::vector<std::string> sheet = {
      "Get PageSetup", "Get LeftHeaderPicture",   "Get FileName", "Get CenterHeaderPicture",
      "Get FileName",  "Get RightHeaderPicture",  "Get FileName", "Get LeftFooterPicture",
      "Get FileName",  "Get CenterFooterPicture", "Get FileName", "Get RightFooterPicture",
      "Get FileName"};
  std::vector<std::string> expected = {"Get ActiveWorkbook", "Get Sheets", "Enumerate"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), sheet.begin(), sheet.end());
  EXPECT_EQ(log.calls(), expected);
}

// A sheet whose page setup cannot be read is named, and the sheets after it are still tested:
// a picture found there refuses the workbook whatever the sheet before it holds. A host whose
// dispatch does not know the picture members has no such pictures at all.
TEST(Picfound, ASheetItCannotReadIsNamedAndTheRestAreStillTested) {
  struct Case {
    const char* name;
    std::string json;
    int64_t failing_call;        // 0: none
    const char* failing_member;  // "": none
    bool printer = true;
    bool found = false;
    std::vector<std::string> unreadable = {};
  };
  const std::string later_picture =
      WorkbookFileText({WorksheetJson("A", "Sheet1"), WithPicture("B", "leftHeaderPicture")});
  const std::string no_picture =
      WorkbookFileText({WorksheetJson("A", "Sheet1"), WorksheetJson("B", "Sheet2")});
  const std::string same_sheet = WorkbookFileText({WorksheetJson(
      "A", "Sheet1", "{}",
      R"(, "pageSetup": {"leftHeaderPicture": "C:\\a.png", "rightFooterPicture": ""})")});
  const Case cases[] = {
      // ActiveWorkbook, Sheets, the enumeration, then the first sheet's PageSetup.
      {"first page set-up unreadable, a picture later", later_picture, 4, "", true, true, {"A"}},
      {"first page set-up unreadable, no picture later", no_picture, 4, "", true, false, {"A"}},
      {"no printer", no_picture, 0, "", false, false, {"A", "B"}},
      {"no printer, a picture somewhere", later_picture, 0, "", false, false, {"A", "B"}},
      {"a slot unknown on the sheet with the picture", same_sheet, 0, "RightFooterPicture"},
      {"a host without header and footer pictures", later_picture, 0, "LeftHeaderPicture"},
      {"no sheets to reach", later_picture, 2, "", true, false, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.Open("Book1.xls", c.json);
    run.excel.SetPrinterInstalled(c.printer);
    sim::Instruments& instruments = run.excel.instruments();
    if (c.failing_call > 0) instruments.FailNthCall(c.failing_call, 1004, "Injected failure");
    if (*c.failing_member)
      instruments.FailMember(c.failing_member, static_cast<int32_t>(0x80020006), "Unknown name.");
    const PictureTest test = picfound(run.App());
    EXPECT_EQ(test.found, c.found);
    EXPECT_EQ(test.unreadable, c.unreadable);
  }
}

TEST(Picfound, NoWorkbookMeansNoPicture) {
  sim::Excel excel;
  const PictureTest test = picfound(host::Application(excel.Application()));
  EXPECT_FALSE(test.found);
  EXPECT_TRUE(test.unreadable.empty());
}

}  // namespace
}  // namespace corvane::reduce
