// The rebuild, end to end on the substitute Excel: what the workbook and its file hold after a
// completed run, and the host calls the rebuild makes where Excel shows nothing of them.
#include <gtest/gtest.h>

#include <algorithm>

#include "sim/workbook_file.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

using sim::SheetKind;
using sim::Visibility;

// The text in `extra` is pasted in raw just before the closing brace, so it has to bring its own
// leading comma, as in `, "visible": "hidden"`. Nothing is escaped: a quote in a name would break
// the JSON.
std::string ChartJson(const std::string& name, const std::string& code_name,
                      const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "kind": "chart", "codeName": ")" + code_name + "\"" +
         extra + "}";
}

std::vector<std::string> SheetNames(const sim::WorkbookModel& model) {
  std::vector<std::string> names;
  for (const sim::SheetModel& sheet : model.sheets) names.push_back(sheet.name);
  return names;
}

TEST(Rebuild, KeepsSheetOrderCodeNamesAndContentAndShowsEveryPhase) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1, "B2": "=A1*2"})"),
                             WorksheetJson("Report", "Sheet2", R"({"A1": "total"})"),
                             ChartJson("Chart1", "Chart1")},
                            R"(, "names": [{"name": "Total", "refersTo": "=Data!$A$1"}])"));
  run.Run();

  EXPECT_EQ(run.StatusTexts(), (std::vector<std::string>{
                                   "Worksheet usedrange reseting...Data",
                                   "Worksheet usedrange reseting...Report",
                                   "Please wait...Saving Workbook.",
                                   "Deleting all the Sheets in the Workbook.",
                                   "Deleting all the names in the workbook...Total",
                                   "Re-Opening source Workbook.",
                                   "Moving all the sheets from source workbook.....",
                                   "Moved all the sheets from source workbook.",
                                   "Saving cleanded workbook....",
                                   "Cleaning of workbook finished.",
                                   "<False>",
                               }));
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].rfind("Book1.xls\n", 0), 0u) << run.Messages()[0];
  EXPECT_TRUE(run.dialog.Closed());
  EXPECT_FALSE(run.dialog.cancel_enabled);
  EXPECT_EQ(run.excel.RangeShowCount(), 2);

  // The reduced workbook is open under its own name, the temporary copy is gone.
  EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
  EXPECT_EQ(run.folder.Contents().size(), 1u);
  const sim::WorkbookModel saved = run.FileContent("Book1.xls");
  EXPECT_EQ(SheetNames(saved), (std::vector<std::string>{"Data", "Report", "Chart1"}));
  EXPECT_EQ(saved.sheets[0].code_name, "Sheet1");
  EXPECT_EQ(saved.sheets[1].code_name, "Sheet2");
  EXPECT_EQ(saved.sheets[2].code_name, "Chart1");
  ASSERT_NE(saved.sheets[0].cells.Get(2, 2), nullptr);
  EXPECT_EQ(saved.sheets[0].cells.Get(2, 2)->FormulaText(), "=A1*2");
  ASSERT_EQ(saved.names.size(), 1u);
  EXPECT_EQ(saved.names[0].name, "Total");
}

TEST(Rebuild, RenamesEachSheetAndItsCodeModuleJustBeforeDeletingIt) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("Data", "Sheet1"), WorksheetJson("Report", "Sheet2"),
                             ChartJson("Chart1", "Chart1")}));
  run.logging = true;
  run.Run();

  // Between the placeholder and the reference style: the deletion loop.
  const std::vector<std::string>& calls = run.log.calls();
  const std::size_t begin = run.log.Find("Put StatusBar(\"Deleting all the Sheets");
  const std::size_t end = run.log.Find("Put ReferenceStyle(-4150)");
  ASSERT_GT(begin, 0u);
  ASSERT_GT(end, begin);
  std::vector<std::string> renames;
  for (std::size_t i = begin; i < end - 1; ++i)
    if (calls[i].rfind("Put Name(", 0) == 0 || calls[i] == "Call Delete")
      renames.push_back(calls[i]);
  EXPECT_EQ(renames, (std::vector<std::string>{
                         "Put Name(\"wbnbyss1\")",
                         "Put Name(\"wbnbyss1\")",
                         "Call Delete",
                         "Put Name(\"wbnbyss2\")",
                         "Put Name(\"wbnbyss2\")",
                         "Call Delete",
                         "Put Name(\"wbnbyss3\")",
                         "Put Name(\"wbnbyss3\")",
                         "Call Delete",
                     }));
}

TEST(Rebuild, GivesModuleAndMacroSheetsTemporaryNamesButRenamesNoCodeModule) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookFileText({R"({"name": "Macro1", "kind": "macrosheet"})",
                             R"({"name": "Module1", "kind": "module", "code": "Sub A()\nEnd Sub"})",
                             WorksheetJson("Data", "Sheet1")}));
  run.logging = true;
  run.Run();

  const std::vector<std::string>& calls = run.log.calls();
  std::vector<std::string> names_put;
  for (const std::string& call : calls)
    if (call.rfind("Put Name(", 0) == 0) names_put.push_back(call);
  // Two puts (sheet, then module) only for the worksheet.
  EXPECT_EQ(names_put,
            (std::vector<std::string>{"Put Name(\"wbnbyss1\")", "Put Name(\"wbnbyss2\")",
                                      "Put Name(\"wbnbyss3\")", "Put Name(\"wbnbyss3\")"}));
  const sim::WorkbookModel saved = run.FileContent("Book1.xls");
  EXPECT_EQ(SheetNames(saved), (std::vector<std::string>{"Macro1", "Module1", "Data"}));
  EXPECT_EQ(saved.sheets[0].kind, SheetKind::kMacroSheet);
  EXPECT_EQ(saved.sheets[1].kind, SheetKind::kModule);
}

// Every sheet is made visible to be deleted and moved, and the moved sheets are hidden again as
// the user had them, whether they moved as a group or one by one.
TEST(Rebuild, KeepsHiddenAndVeryHiddenSheetsAsTheUserHadThem) {
  for (const char* table : {"", R"(, "tables": [{"name": "T", "range": "A1:A2"}])"}) {
    SCOPED_TRACE(*table ? "moved one by one" : "moved as a group");
    SimRun run;
    run.Open(
        "Book1.xls",
        WorkbookFileText({WorksheetJson("Data", "Sheet1", "{}", table),
                          WorksheetJson("Hidden", "Sheet2", "{}", R"(, "visible": "hidden")"),
                          WorksheetJson("Deep", "Sheet3", "{}", R"(, "visible": "veryHidden")"),
                          ChartJson("Chart1", "Chart1", R"(, "visible": "hidden")")}));
    run.logging = true;
    run.Run();

    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    EXPECT_EQ(SheetNames(saved), (std::vector<std::string>{"Data", "Hidden", "Deep", "Chart1"}));
    std::vector<Visibility> visibility;
    for (const sim::SheetModel& sheet : saved.sheets) visibility.push_back(sheet.visible);
    EXPECT_EQ(visibility, (std::vector<Visibility>{Visibility::kVisible, Visibility::kHidden,
                                                   Visibility::kVeryHidden, Visibility::kHidden}));
    // Each was visible while it was deleted and while it moved.
    const std::size_t moved = run.log.Find("Put StatusBar(\"Moved all");
    ASSERT_GT(moved, 0u);
    const std::size_t visible_puts = static_cast<std::size_t>(std::count(
        run.log.calls().begin(), run.log.calls().begin() + static_cast<std::ptrdiff_t>(moved),
        "Put Visible(True)"));
    EXPECT_EQ(visible_puts, 2 * 4 + 1) << "each sheet twice, and the placeholder";
  }
}

TEST(Rebuild, DropsBrokenNamesAndEndsInA1WhateverTheUserHad) {
  SimRun run;
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")},
                            R"(, "names": [{"name": "Total", "refersTo": "=Data!$A$1"},)"
                            R"( {"name": "Lost", "refersTo": "=#REF!$A$1"},)"
                            R"( {"name": "Rate", "refersTo": "=0.5"}])"));
  run.App().SetReferenceStyle(host::xlR1C1);
  run.App().SetCalculation(host::xlCalculationManual);
  run.Run();

  const std::vector<std::string> texts = run.StatusTexts();
  for (const char* name : {"Total", "Lost", "Rate"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::count(texts.begin(), texts.end(),
                         std::string("Deleting all the names in the workbook...") + name),
              1);
  }
  // The name that refers to #REF! is gone; the others are back.
  const sim::WorkbookModel saved = run.FileContent("Book1.xls");
  ASSERT_EQ(saved.names.size(), 2u);
  EXPECT_EQ(saved.names[0].name, "Rate");
  EXPECT_EQ(saved.names[1].name, "Total");
  EXPECT_EQ(run.App().ReferenceStyle(), host::xlA1);
  EXPECT_EQ(run.App().Calculation(), host::xlCalculationAutomatic);
}

// Every name the workbook had comes out of the run as it was (scope, formula, visibility),
// whether the sheets brought it or the run added it back, except those that refer to #REF!.
TEST(Rebuild, KeepsEveryNameWithoutAnErrorAsItWas) {
  const std::string names = R"(, "names": [
      {"name": "Rate", "refersTo": "=0.2"},
      {"name": "Matrix", "refersTo": "={1,2;3,4}"},
      {"name": "Tax", "refersTo": "=Rate*2", "visible": false},
      {"name": "Prices", "refersTo": "=[Prices.xlsx]List!$B$2:$B$9"},
      {"name": "Total", "refersTo": "=Data!$A$1"},
      {"name": "Span", "refersTo": "=Data!$A$1+Sales!$A$1"},
      {"name": "Lost", "refersTo": "=#REF!$A$1"},
      {"name": "Used", "refersTo": "=#REF!$B$2"},
      {"name": "Local", "refersTo": "=0.3", "sheet": "Sales", "visible": false},
      {"name": "Rate", "refersTo": "=Sales!$C$1", "sheet": "Sales"}])";
  for (const char* table : {"", R"(, "tables": [{"name": "T", "range": "B1:B2"}])"}) {
    SCOPED_TRACE(*table ? "moved one by one" : "moved as a group");
    SimRun run;
    run.Open("Book1.xls",
             WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1, "A2": "=A1*Used"})"),
                               WorksheetJson("Sales", "Sheet2", R"({"A1": 2})", table)},
                              names));
    run.Run();
    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];

    auto lines = [](const std::vector<sim::NameModel>& names) {
      std::vector<std::string> lines;
      for (const sim::NameModel& name : names)
        if (name.refers_to.find("#REF!") == std::string::npos)
          lines.push_back(name.sheet + "!" + name.name + " " + name.refers_to +
                          (name.visible ? "" : " hidden"));
      std::sort(lines.begin(), lines.end());
      return lines;
    };
    const std::vector<std::string> before =
        lines(sim::ParseWorkbookJson(
                  WorkbookFileText({R"({"name": "Data"})", R"({"name": "Sales"})"}, names))
                  .names);
    ASSERT_EQ(before.size(), 8u);
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    EXPECT_EQ(lines(saved.names), before);
    EXPECT_EQ(saved.names.size(), before.size()) << "no name with #REF! is left";
  }
}

TEST(Rebuild, DropsThePasswordsAfterYes) {
  SimRun run;
  run.messages.Script(platform::Answer::kYes);
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1")},
                                         R"(, "openPassword": "o", "writePassword": "w")"));
  run.Run();

  ASSERT_EQ(run.Messages().size(), 2u);
  const sim::WorkbookModel saved = run.FileContent("Book1.xls");
  EXPECT_EQ(saved.open_password, "");
  EXPECT_EQ(saved.write_password, "");
}

// A file of the temporary copy's name cannot be told from the user's own: the checks refuse to
// write over it, and name it.
TEST(Rebuild, RefusesToOverwriteAFileOfTheTemporaryCopysName) {
  SimRun run;
  run.folder.Write("xlDummy.xls", "left by an earlier run, or the user's");
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1")}));
  const auto before = run.folder.Contents();
  run.Run();

  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].rfind("A file named xlDummy.xls is in this workbook's folder (" +
                                        run.folder.host_path() + ").",
                                    0),
            0u)
      << run.Messages()[0];
  EXPECT_NE(run.Messages()[0].find("Move or delete that file"), std::string::npos);
  EXPECT_EQ(run.folder.Contents(), before);
  EXPECT_TRUE(run.dialog.Untouched());
}

TEST(Rebuild, RemovesExcelsBackupOfTheTemporaryCopy) {
  SimRun run;
  // With the create-backup option on, the temporary save keeps the file it writes over (the
  // run's empty claim of the name) as a backup.
  run.Open("Book1.xls",
           WorkbookFileText({WorksheetJson("Data", "Sheet1")}, R"(, "createBackup": true)"));
  run.logging = true;
  run.Run();

  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
  EXPECT_FALSE(run.folder.Has("Backup of xlDummy.xlk"));
  EXPECT_FALSE(run.folder.Has("xlDummy.xls"));
  // Excel's own backup of the user's workbook is the user's: it stays.
  EXPECT_TRUE(run.folder.Has("Backup of Book1.xlk"));
}

TEST(Rebuild, SavesFirstInPlaceWithoutPasswordsThenUnderTheTemporaryName) {
  SimRun run;
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1")}));
  run.logging = true;
  run.Run();

  std::vector<std::string> saves;
  for (const std::string& call : run.log.calls())
    if (call.rfind("Call SaveAs", 0) == 0) saves.push_back(call);
  const std::string folder = run.folder.host_path();
  EXPECT_EQ(saves, (std::vector<std::string>{
                       "Call SaveAs(\"" + folder + "\\Book1.xls\", <missing>, \"\", \"\")",
                       "Call SaveAs(\"" + folder + "\\xlDummy\")",
                       "Call SaveAs(\"" + folder + "\\Book1.xls\")",
                   }));
  EXPECT_EQ(run.log.Find("Call Open(\"" + folder + "\\Book1.xls\")"),
            run.log.Find("Put StatusBar(\"Re-Opening source Workbook.\")") + 2);
}

// A source workbook that comes back with its structure protected gets Excel's Protect Workbook
// dialog, whose answer the run does not wait for; here the user leaves it protected, so the
// move is refused and the run ends in its exit block with the first save intact.
TEST(Rebuild, OffersToUnprotectAReopenedProtectedSource) {
  SimRun run;
  run.Open("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")}));
  const sim::WorkbookModel original = run.FileContent("Book1.xls");
  run.logging = true;
  bool reopened = false;
  run.log.rewrite = [&](std::string_view member, std::vector<host::Variant>&) {
    if (member == "Open") reopened = true;
    if (member == "ProtectStructure" && reopened) run.excel.SetProtectStructure("Book1.xls", true);
  };
  run.Run();

  EXPECT_EQ(run.excel.ShownDialogs(), std::vector<int32_t>{28});
  EXPECT_GT(run.log.Find("Get Item(28)"), run.log.Find("Call Open("));
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].rfind("Error Number : 1004\r\n", 0), 0u) << run.Messages()[0];
  EXPECT_EQ(run.FileContent("Book1.xls"), original);
  EXPECT_FALSE(run.folder.Has("xlDummy.xls"));
}

}  // namespace
}  // namespace corvane::reduce

namespace corvane::reduce {
namespace {

// Excel 2013 to 2016 refuse to move a group of sheets when one holds a table; later builds move
// it. Either way every sheet arrives, in order, with its table.
TEST(Rebuild, MovesTheSheetsOneByOneWhenExcelRefusesTheGroup) {
  for (const bool refuses : {true, false}) {
    SCOPED_TRACE(refuses ? "group refused" : "group moved");
    SimRun run;
    run.excel.SetRefusesGroupMoveWithTables(refuses);
    run.Open(
        "Book1.xls",
        WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})"),
                          WorksheetJson("Sales", "Sheet2", R"({"A1": "Region", "A2": "North"})",
                                        R"(, "tables": [{"name": "Sales", "range": "A1:B2"}])"),
                          ChartJson("Chart1", "Chart1")}));
    run.logging = true;
    const RunOutcome outcome = run.Run();

    ASSERT_EQ(run.Messages().size(), 1u);
    EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
    EXPECT_EQ(outcome.outcome, Outcome::kCompleted);
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    EXPECT_EQ(SheetNames(saved), (std::vector<std::string>{"Data", "Sales", "Chart1"}));
    EXPECT_EQ(saved.sheets[1].tables, (std::vector{sim::TableModel{"Sales", 1, 1, 2, 2}}));
    EXPECT_EQ(run.excel.OpenWorkbookNames(), std::vector<std::string>{"Book1.xls"});
    const auto moves =
        std::count_if(run.log.calls().begin(), run.log.calls().end(),
                      [](const std::string& c) { return c.rfind("Call Move", 0) == 0; });
    EXPECT_EQ(moves, refuses ? 4 : 1) << "the group, then each sheet";
  }
}

// When the sheets cannot be moved one by one either, the run fails as before: the workbook's
// file keeps what the first save wrote.
TEST(Rebuild, ReportsTheFailureWhenNoSheetCanBeMoved) {
  SimRun run;
  const std::string book =
      WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})"),
                        WorksheetJson("Sales", "Sheet2", "{}",
                                      R"(, "tables": [{"name": "Sales", "range": "A1:B2"}])")});
  run.Open("Book1.xls", book);
  const sim::WorkbookModel before = run.FileContent("Book1.xls");
  run.excel.instruments().FailMember("Move", 1004, "Move method of Worksheet class failed");
  run.Run();
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0], "Error Number : 1004\r\nMove method of Worksheet class failed");
  run.excel.instruments().ClearFaults();
  EXPECT_EQ(SheetNames(run.FileContent("Book1.xls")), SheetNames(before));
}

}  // namespace
}  // namespace corvane::reduce
