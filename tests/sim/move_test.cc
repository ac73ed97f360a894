#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::ErrorOf;
using test_support::SheetNames;
using test_support::WorkbookFileText;

// A source workbook of three sheets (one hidden) with names, and a target with one sheet.
struct MoveFixture {
  Excel excel;
  host::Workbook target;
  host::Workbook source;

  MoveFixture() {
    target = host::Workbook(excel.NewWorkbookFromJson(WorkbookFileText(
        {R"({"name": "Sheet4", "codeName": "Sheet4"})"},
        R"(, "vbaProject": {"modules": [{"name": "Module1", "code": "' target"}]}, "names": [{"name": "Kept", "refersTo": "=Sheet4!$A$1"},
            {"name": "Total", "refersTo": "=Sheet4!$B$1"}])")));
    source = host::Workbook(excel.NewWorkbookFromJson(WorkbookFileText(
        {R"({"name": "Data", "codeName": "Sheet1", "code": "' data code", "cells": {"A1": 5}})",
         R"({"name": "Report", "codeName": "Sheet4", "code": "' report code"})",
         R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1", "visible": "hidden"})"},
        R"(, "vbaProject": {"modules": [{"name": "Module1", "code": "' source"}]}, "names": [{"name": "Total", "refersTo": "=Data!$A$1"},
            {"name": "Span", "refersTo": "=Data!$A$1+Report!$A$1"},
            {"name": "Broken", "refersTo": "=#REF!$A$1"},
            {"name": "Constant", "refersTo": "=0.5"}])")));
  }
};

TEST(SheetsMove, AllSheetsGoInOrderAndTheSourceCloses) {
  MoveFixture f;
  const std::string source_name = f.source.Name();
  const std::string target_name = f.target.Name();

  f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1));

  EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Data", "Report", "Chart1", "Sheet4"}));
  EXPECT_EQ(f.excel.OpenWorkbookNames(), (std::vector<std::string>{target_name}));
  EXPECT_THROW(f.source.Name(), host::AutomationError) << "the source is closed";
  EXPECT_EQ(App(f.excel).ActiveWorkbook().Name(), target_name);
  EXPECT_EQ(Get(f.target.object(), "ActiveSheet").ToObject(),
            f.target.GetSheets().Item("Data").object());

  WorkbookModel content = f.excel.WorkbookContent(target_name);
  ASSERT_EQ(content.sheets.size(), 4u);
  EXPECT_EQ(content.sheets[0].code_name, "Sheet1");
  EXPECT_EQ(content.sheets[0].code, "' data code");
  EXPECT_EQ(content.sheets[0].cells.Get(1, 1)->number, 5);
  EXPECT_EQ(content.sheets[1].code_name, "Sheet5") << "Sheet4 is the target's own";
  EXPECT_EQ(content.sheets[1].code, "' report code");
  EXPECT_EQ(content.sheets[2].code_name, "Chart1");
  EXPECT_EQ(content.sheets[2].visible, Visibility::kHidden);
  ASSERT_EQ(content.modules.size(), 1u);
  EXPECT_EQ(content.modules[0].code, "' target") << "modules do not travel with sheets";
}

TEST(SheetsMove, NamesOfTheMovedSheetsTravelAndBrokenOnesAreDropped) {
  MoveFixture f;
  f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1));

  WorkbookModel content = f.excel.WorkbookContent(f.target.Name());
  std::vector<std::pair<std::string, std::string>> names;
  for (const NameModel& name : content.names) names.emplace_back(name.name, name.refers_to);
  EXPECT_EQ(
      names,
      (std::vector<std::pair<std::string, std::string>>{
          {"Kept", "=Sheet4!$A$1"}, {"Span", "=Data!$A$1+Report!$A$1"}, {"Total", "=Sheet4!$B$1"}}))
      << "the target keeps its own Total; Broken and Constant refer to no sheet";
}

TEST(SheetsMove, MovedSheetsCanBeUsedInTheTarget) {
  MoveFixture f;
  host::Sheet report = f.source.GetSheets().Item("Report");
  App(f.excel).SetDisplayAlerts(false);
  f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1));

  EXPECT_EQ(report.Name(), "Report");
  App(f.excel).GetSheets().Item("Sheet4").Delete();
  EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Data", "Report", "Chart1"}));
  WorkbookModel content = f.excel.WorkbookContent(f.target.Name());
  ASSERT_EQ(content.names.size(), 3u);
  EXPECT_EQ(content.names[0].refers_to, "=#REF!$A$1");
  EXPECT_EQ(content.names[1].refers_to, "=Data!$A$1+Report!$A$1");
}

TEST(SheetsMove, AClashingSheetNameGetsANumber) {
  Excel excel;
  host::Workbook target(excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "Data"})"})));
  host::Workbook source(excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "data"})"})));
  source.GetSheets().MoveBefore(target.GetSheets().Item(1));
  EXPECT_EQ(SheetNames(target), (std::vector<std::string>{"data (2)", "Data"}));
}

TEST(SheetsMove, ProtectedStructureRefusesTheMove) {
  MoveFixture f;
  f.excel.SetProtectStructure(f.source.Name(), true);
  try {
    f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1));
    FAIL() << "moved";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
  }
  EXPECT_EQ(SheetNames(f.source), (std::vector<std::string>{"Data", "Report", "Chart1"}));
  EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Sheet4"}));
}

TEST(SheetsMove, WorksheetsThatWouldLeaveOnlyHiddenSheetsStay) {
  MoveFixture f;
  // Worksheets holds Data and Report; moving them would leave only the hidden chart.
  EXPECT_THROW(Call(f.source.GetWorksheets().object(), "Move",
                    {f.target.GetSheets().Item(1).object(), host::Variant::Missing()}),
               host::AutomationError);
  EXPECT_EQ(SheetNames(f.source), (std::vector<std::string>{"Data", "Report", "Chart1"}));
}

TEST(SheetsMove, IntoAWorkbookOfFewerRowsFailsWhateverTheSheetsHold) {
  test_support::TempFolder folder;
  folder.Write("Small.xls", WorkbookFileText({R"({"name": "S"})"}));
  folder.Write("Big.xlsx", WorkbookFileText({R"({"name": "B", "cells": {"A1": 1}})"}));
  Excel excel;
  host::Workbook small(excel.OpenWorkbook(folder.HostFile("Small.xls")));
  host::Workbook big(excel.OpenWorkbook(folder.HostFile("Big.xlsx")));
  try {
    big.GetSheets().MoveBefore(small.GetSheets().Item(1));
    FAIL() << "moved";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
    EXPECT_NE(error.Description().find("fewer rows and columns"), std::string::npos);
  }
  EXPECT_EQ(SheetNames(big), (std::vector<std::string>{"B"}));
  // The other way round is fine.
  small.GetSheets().MoveBefore(big.GetSheets().Item(1));
  EXPECT_EQ(SheetNames(big), (std::vector<std::string>{"S", "B"}));
}

// Two sheets, the second holding a table, moved into a workbook of one sheet.
struct TableMoveFixture {
  Excel excel;
  host::Workbook target{excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "Sheet9"})"}))};
  host::Workbook source{excel.NewWorkbookFromJson(WorkbookFileText(
      {R"({"name": "Data", "cells": {"A1": 1}})",
       R"({"name": "Sales", "cells": {"A1": "Region"}, "tables": [{"name": "T1", "range": "A1:B9"}]})"}))};
};

TEST(SheetsMove, AGroupWithATableIsRefusedUnlessExcelMovesSuchGroups) {
  {
    TableMoveFixture f;  // Excel 2013 to 2016: refused, nothing moves
    EXPECT_EQ(ErrorOf([&] { f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1)); }),
              "1004 You can't copy or move a group of sheets that contain a table. To copy or move "
              "the sheets, select each sheet individually.");
    EXPECT_EQ(SheetNames(f.source), (std::vector<std::string>{"Data", "Sales"}));
    EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Sheet9"}));
    // One sheet at a time moves, table and all.
    const host::Sheet before = f.target.GetSheets().Item(1);
    f.source.GetSheets().Item("Data").MoveBefore(before);
    f.source.GetSheets().Item("Sales").MoveBefore(before);
    EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Data", "Sales", "Sheet9"}));
    EXPECT_EQ(f.excel.WorkbookContent(f.target.Name()).sheets[1].tables.size(), 1u);
  }
  {
    TableMoveFixture f;  // later builds move the group
    f.excel.SetRefusesGroupMoveWithTables(false);
    f.source.GetSheets().MoveBefore(f.target.GetSheets().Item(1));
    EXPECT_EQ(SheetNames(f.target), (std::vector<std::string>{"Data", "Sales", "Sheet9"}));
  }
}

TEST(SheetsMove, WhichNamesArrive) {
  Excel excel;
  host::Workbook target(excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "Sheet9"})"})));
  host::Workbook source(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data", "cells": {"A1": "=A2*Rate+Fee", "A3": "=\"Unused\""}})",
                        R"({"name": "Report"})"},
                       R"(, "names": [
          {"name": "Rate", "refersTo": "=0.2"},
          {"name": "Fee", "refersTo": "=[Prices.xlsx]List!$B$2", "visible": false},
          {"name": "Unused", "refersTo": "=0.5"},
          {"name": "Total", "refersTo": "=Data!$A$1"},
          {"name": "Span", "refersTo": "=Data!$A$1+Report!$A$1"},
          {"name": "Local", "refersTo": "=Report!$B$1", "sheet": "Report", "visible": false},
          {"name": "Stays", "refersTo": "=Data!$B$1", "sheet": "Report"},
          {"name": "Area", "refersTo": "=Data!$A$1:$A$3", "sheet": "Data"}])")));
  auto names_of = [&](const host::Workbook& workbook) {
    std::vector<std::string> names;
    for (const NameModel& name : excel.WorkbookContent(workbook.Name()).names)
      names.push_back((name.sheet.empty() ? "" : name.sheet + "!") + name.name + " " +
                      name.refers_to + (name.visible ? "" : " hidden"));
    return names;
  };

  source.GetSheets().Item("Data").MoveBefore(target.GetSheets().Item(1));
  // The sheet's own name goes with it; a workbook-level name that refers to it alone travels;
  // names its formulas use and that refer to no sheet are copied; the rest stay.
  EXPECT_EQ(names_of(target), (std::vector<std::string>{"Data!Area =Data!$A$1:$A$3",
                                                        "Fee =[Prices.xlsx]List!$B$2 hidden",
                                                        "Rate =0.2", "Total =Data!$A$1"}));
  EXPECT_EQ(names_of(source),
            (std::vector<std::string>{
                "Fee =[Prices.xlsx]List!$B$2 hidden", "Report!Local =Report!$B$1 hidden",
                "Rate =0.2", "Span =[" + target.Name() + "]Data!$A$1+Report!$A$1",
                "Report!Stays =[" + target.Name() + "]Data!$B$1", "Unused =0.5"}));

  source.GetSheets().Item("Report").MoveBefore(target.GetSheets().Item(1));
  EXPECT_EQ(names_of(target), (std::vector<std::string>{
                                  "Data!Area =Data!$A$1:$A$3", "Fee =[Prices.xlsx]List!$B$2 hidden",
                                  "Report!Local =Report!$B$1 hidden", "Rate =0.2",
                                  "Report!Stays =Data!$B$1", "Total =Data!$A$1"}))
      << "Span referred to a sheet left behind when Data moved, and Unused is used by no formula";
}

TEST(SheetNames, ASheetsOwnNamesFollowItsRenameAndGoWithIt) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data"})", R"({"name": "Other"})"},
                       R"(, "names": [{"name": "Rate", "refersTo": "=0.2", "sheet": "Data"},
                     {"name": "Rate", "refersTo": "=0.3"}])")));
  host::Sheet data = workbook.GetSheets().Item("Data");
  data.SetName("My Data");
  std::vector<std::string> names;
  for (const host::Name& name : workbook.GetNames().All())
    names.push_back(name.GetName() + " " + name.RefersTo());
  EXPECT_EQ(names, (std::vector<std::string>{"Rate =0.3", "'My Data'!Rate =0.2"}));
  workbook.GetNames().Add("'My Data'!Hidden", "=1", false);
  EXPECT_FALSE(workbook.GetNames().All()[0].Visible());
  data.Delete();
  ASSERT_EQ(workbook.GetNames().Count(), 1);
  EXPECT_EQ(workbook.GetNames().All()[0].GetName(), "Rate");
}

}  // namespace
}  // namespace corvane::sim
