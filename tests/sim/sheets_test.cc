#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/error_number.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::ErrorNumberOf;
using test_support::SheetNames;
using test_support::WorkbookFileText;

std::vector<std::string> ComponentNames(const host::Workbook& workbook) {
  std::vector<std::string> names;
  for (const auto& component : workbook.GetVBProject().GetVBComponents().All())
    names.push_back(component.Name());
  return names;
}

TEST(Sheets, WorksheetsAddGoesBeforeTheActiveSheetOfTheActiveWorkbook) {
  Excel excel;
  host::Workbook first(excel.NewWorkbookFromJson(WorkbookFileText(
      {R"({"name": "Data", "codeName": "Sheet1"})", R"({"name": "Sheet3", "codeName": "Sheet7"})",
       R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1"})"})));
  host::Workbook active(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Sheet1", "codeName": "Sheet2"})", R"({"name": "Other"})"})));
  Call(Get(active.object(), "Sheets", {"Other"}).ToObject(), "Activate");

  // Through the first workbook's own collection: still the active workbook gets the sheet.
  host::Worksheet added = first.GetWorksheets().Add();

  EXPECT_EQ(added.Name(), "Sheet2");
  EXPECT_EQ(SheetNames(active), (std::vector<std::string>{"Sheet1", "Sheet2", "Other"}));
  EXPECT_EQ(SheetNames(first), (std::vector<std::string>{"Data", "Sheet3", "Chart1"}));
  EXPECT_EQ(added.CodeName(), "Sheet4") << "the next code name after Sheet2 and Other's Sheet3";
  EXPECT_EQ(ComponentNames(active),
            (std::vector<std::string>{"ThisWorkbook", "Sheet2", "Sheet3", "Sheet4"}));
  host::Variant active_sheet = Get(App(excel).object(), "ActiveSheet");
  EXPECT_EQ(active_sheet.ToObject(), added.object());

  host::Worksheet next = App(excel).GetWorksheets().Add();
  EXPECT_EQ(next.Name(), "Sheet3");
  EXPECT_EQ(SheetNames(active), (std::vector<std::string>{"Sheet1", "Sheet3", "Sheet2", "Other"}));
}

TEST(Sheets, DeletingASheetDeletesItsDocumentModuleAndBreaksItsNames) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data", "codeName": "Sheet1"})",
                        R"({"name": "My Report", "codeName": "Sheet2"})"},
                       R"(, "names": [{"name": "Here", "refersTo": "='My Report'!$A$1"},
          {"name": "Both", "refersTo": "=Data!$A$1+'My Report'!$B$2"}])")));
  App(excel).SetDisplayAlerts(false);

  workbook.GetSheets().Item("My Report").Delete();

  EXPECT_EQ(SheetNames(workbook), (std::vector<std::string>{"Data"}));
  EXPECT_EQ(ComponentNames(workbook), (std::vector<std::string>{"ThisWorkbook", "Sheet1"}));
  WorkbookModel content = excel.WorkbookContent(workbook.Name());
  ASSERT_EQ(content.names.size(), 2u);
  EXPECT_EQ(content.names[0].refers_to, "=Data!$A$1+#REF!$B$2");
  EXPECT_EQ(content.names[1].refers_to, "=#REF!$A$1");
}

TEST(Sheets, RenamingASheetRenamesItInNames) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data"})"},
                       R"j(, "names": [{"name": "Total", "refersTo": "=SUM(Data!$A$1:$A$9)"}])j")));
  workbook.GetSheets().Item(1).SetName("Q1 Data");
  EXPECT_EQ(excel.WorkbookContent(workbook.Name()).names[0].refers_to, "=SUM('Q1 Data'!$A$1:$A$9)");
}

TEST(Sheets, TheLastVisibleSheetCannotBeDeletedOrHidden) {
  struct Case {
    const char* label;
    std::function<void(const host::Sheet&)> act;
  };
  const Case cases[] = {
      {"delete", [](const host::Sheet& sheet) { sheet.Delete(); }},
      {"hide", [](const host::Sheet& sheet) { sheet.SetVisible(false); }},
      {"very hidden", [](const host::Sheet& sheet) { Put(sheet.object(), "Visible", 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Excel excel;
    host::Workbook workbook(excel.NewWorkbookFromJson(
        WorkbookFileText({R"({"name": "Shown"})", R"({"name": "Hidden", "visible": "hidden"})",
                          R"({"name": "Secret", "visible": "veryHidden"})"})));
    App(excel).SetDisplayAlerts(false);
    host::Sheet shown = workbook.GetSheets().Item("Shown");
    try {
      c.act(shown);
      FAIL() << "no failure";
    } catch (const host::AutomationError& error) {
      EXPECT_EQ(error.Number(), 1004);
    }
    EXPECT_EQ(SheetNames(workbook), (std::vector<std::string>{"Shown", "Hidden", "Secret"}));
    EXPECT_EQ(Get(shown.object(), "Visible"), host::Variant(int32_t{-1}));
  }
}

TEST(Sheets, HiddenSheetsCanBeDeletedAndShownAgain) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Shown"})", R"({"name": "Hidden", "visible": "hidden"})",
                        R"({"name": "Secret", "visible": "veryHidden"})"})));
  App(excel).SetDisplayAlerts(false);
  workbook.GetSheets().Item("Secret").SetVisible(true);
  EXPECT_EQ(Get(workbook.GetSheets().Item("Secret").object(), "Visible"),
            host::Variant(int32_t{-1}));
  workbook.GetSheets().Item("Shown").Delete();  // Secret is visible now
  workbook.GetSheets().Item("Hidden").Delete();
  EXPECT_EQ(SheetNames(workbook), (std::vector<std::string>{"Secret"}));
}

TEST(Sheets, NamesFollowExcelsRules) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {
      {"Report 2024", true},
      {"report", false},  // taken by "Report", ignoring case
      {"", false},
      {"a/b", false},
      {"a\\b", false},
      {"what?", false},
      {"st*r", false},
      {"[x]", false},
      {"a:b", false},
      {"'quoted", false},
      {"1234567890123456789012345678901", true},  // 31 characters
      {"12345678901234567890123456789012", false},
      {"DATA", true},  // its own name in other case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Excel excel;
    host::Workbook workbook(excel.NewWorkbookFromJson(
        WorkbookFileText({R"({"name": "Data"})", R"({"name": "Report"})"})));
    host::Sheet data = workbook.GetSheets().Item("Data");
    int32_t number = ErrorNumberOf([&] { data.SetName(c.name); });
    EXPECT_EQ(number, c.accepted ? 0 : 1004);
    EXPECT_EQ(data.Name(), c.accepted ? c.name : "Data");
  }
}

TEST(Sheets, RenamingOntoAnotherSheetGivesExcelsMessage) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data"})", R"({"name": "Report"})"})));
  try {
    workbook.GetSheets().Item("Data").SetName("REPORT");
    FAIL() << "renamed";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Description(),
              "Cannot rename a sheet to the same name as another sheet, a referenced object "
              "library or a workbook referenced by Visual Basic.");
  }
}

TEST(Sheets, KindsShowTheirTypeNameTypeAndCodeName) {
  struct Case {
    const char* name;
    const char* type_name;
    int32_t type;
    const char* code_name;
  };
  const Case cases[] = {
      {"Work", "Worksheet", -4167, "Sheet1"}, {"Chart1", "Chart", 51, "Chart1"},
      {"Module1", "Module", -4146, ""},       {"Macro1", "Worksheet", 3, ""},
      {"Dialog1", "DialogSheet", -4116, ""},
  };
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(WorkbookFileText(
      {R"({"name": "Work", "codeName": "Sheet1"})",
       R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1"})",
       R"({"name": "Module1", "kind": "module"})", R"({"name": "Macro1", "kind": "macrosheet"})",
       R"({"name": "Dialog1", "kind": "dialogsheet"})"})));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Sheet sheet = workbook.GetSheets().Item(c.name);
    EXPECT_EQ(sheet.TypeName(), c.type_name);
    EXPECT_EQ(sheet.Type(), c.type);
    EXPECT_EQ(sheet.CodeName(), c.code_name);
  }
  // Worksheets holds worksheets only: no chart, module, macro or dialog sheet.
  ASSERT_EQ(workbook.GetWorksheets().All().size(), 1u);
  EXPECT_EQ(workbook.GetWorksheets().All()[0].Name(), "Work");
}

TEST(Sheets, RenamingADocumentModuleChangesTheCodeName) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "Data", "codeName": "Sheet1"})", R"({"name": "B"})"})));
  host::VBComponents components = workbook.GetVBProject().GetVBComponents();
  components.Item("Sheet1").SetName("wbnbyss1");
  EXPECT_EQ(workbook.GetSheets().Item("Data").CodeName(), "wbnbyss1");
  EXPECT_EQ(ErrorNumberOf([&] { components.Item("Sheet1"); }), 9);
  EXPECT_EQ(ErrorNumberOf([&] { components.Item("wbnbyss1").SetName("Sheet2"); }), 32813)
      << "B's code name is Sheet2";
}

TEST(Sheets, ProtectedStructureRefusesChanges) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(
      WorkbookFileText({R"({"name": "A"})", R"({"name": "B"})"}, R"(, "protectStructure": true)")));
  App(excel).SetDisplayAlerts(false);
  host::Sheet b = workbook.GetSheets().Item("B");
  EXPECT_EQ(ErrorNumberOf([&] { b.Delete(); }), 1004);
  EXPECT_EQ(ErrorNumberOf([&] { b.SetVisible(false); }), 1004);
  EXPECT_EQ(ErrorNumberOf([&] { b.SetName("C"); }), 1004);
  EXPECT_EQ(ErrorNumberOf([&] { workbook.GetWorksheets().Add(); }), 1004);
  EXPECT_EQ(SheetNames(workbook), (std::vector<std::string>{"A", "B"}));
}

TEST(Sheets, ADeletedSheetAnswersNothing) {
  Excel excel;
  host::Workbook workbook(
      excel.NewWorkbookFromJson(WorkbookFileText({R"({"name": "A"})", R"({"name": "B"})"})));
  host::Sheet b = workbook.GetSheets().Item("B");
  b.Delete();
  EXPECT_THROW(b.Name(), host::AutomationError);
}

}  // namespace
}  // namespace corvane::sim
