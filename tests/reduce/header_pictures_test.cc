// picfound on the substitute Excel: where it looks, in which order, and its failure rule.
#include "reduce/header_pictures.h"

#include <gtest/gtest.h>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::WorkbookJson;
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
      {"none", WorkbookJson({WorksheetJson("A", "Sheet1"), WorksheetJson("B", "Sheet2")}), false},
      {"empty file name",
       WorkbookJson(
           {WorksheetJson("A", "Sheet1", "{}", R"(, "pageSetup": {"leftHeaderPicture": ""})")}),
       false},
      {"left header", WorkbookJson({WithPicture("A", "leftHeaderPicture")}), true},
      {"centre header", WorkbookJson({WithPicture("A", "centerHeaderPicture")}), true},
      {"right header", WorkbookJson({WithPicture("A", "rightHeaderPicture")}), true},
      {"left footer", WorkbookJson({WithPicture("A", "leftFooterPicture")}), true},
      {"right footer", WorkbookJson({WithPicture("A", "rightFooterPicture")}), true},
      {"centre footer of the last sheet",
       WorkbookJson({WorksheetJson("A", "Sheet1"), WorksheetJson("B", "Sheet2"),
                     WithPicture("C", "centerFooterPicture")}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.Open("Book1.xls", c.json);
    EXPECT_EQ(picfound(run.App()), c.found);
  }
}

TEST(Picfound, ReadsAllSixSlotsOfASheetThenStopsAtTheFirstPicture) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookJson({WorksheetJson("A", "Sheet1"), WithPicture("B", "leftHeaderPicture"),
                         WithPicture("C", "leftHeaderPicture")}));
  CallLog log;
  EXPECT_TRUE(picfound(host::Application(log.Wrap(run.excel.Application()))));
  const std::vector<std::string> sheet = {
      "Get PageSetup", "Get LeftHeaderPicture",   "Get FileName", "Get CenterHeaderPicture",
      "Get FileName",  "Get RightHeaderPicture",  "Get FileName", "Get LeftFooterPicture",
      "Get FileName",  "Get CenterFooterPicture", "Get FileName", "Get RightFooterPicture",
      "Get FileName"};
  std::vector<std::string> expected = {"Get ActiveWorkbook", "Get Sheets", "Enumerate"};
  for (int i = 0; i < 2; ++i) expected.insert(expected.end(), sheet.begin(), sheet.end());
  EXPECT_EQ(log.calls(), expected);
}

TEST(Picfound, AnyFailureAnswersFalse) {
  struct Case {
    const char* name;
    std::string json;
    int64_t failing_call;        // 0: none
    const char* failing_member;  // "": none
  };
  const std::string later_picture =
      WorkbookJson({WorksheetJson("A", "Sheet1"), WithPicture("B", "leftHeaderPicture")});
  const std::string same_sheet = WorkbookJson({WorksheetJson(
      "A", "Sheet1", "{}",
      R"(, "pageSetup": {"leftHeaderPicture": "C:\\a.png", "rightFooterPicture": ""})")});
  const Case cases[] = {
      // ActiveWorkbook, Sheets, the enumeration, then the first sheet's PageSetup.
      {"first page set-up unreadable", later_picture, 4, ""},
      {"a slot unreadable on the sheet with the picture", same_sheet, 0, "RightFooterPicture"},
      {"a host without header and footer pictures", later_picture, 0, "LeftHeaderPicture"},
      {"no sheets to reach", later_picture, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRun run;
    run.Open("Book1.xls", c.json);
    sim::Instruments& instruments = run.excel.instruments();
    if (c.failing_call > 0) instruments.FailNthCall(c.failing_call, 1004, "Injected failure");
    if (*c.failing_member)
      instruments.FailMember(c.failing_member, static_cast<int32_t>(0x80020006), "Unknown name.");
    EXPECT_FALSE(picfound(run.App()));
  }
}

TEST(Picfound, NoWorkbookMeansNoPicture) {
  sim::Excel excel;
  EXPECT_FALSE(picfound(host::Application(excel.Application())));
}

}  // namespace
}  // namespace corvane::reduce
