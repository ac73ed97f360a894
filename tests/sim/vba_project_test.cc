#include <gtest/gtest.h>

#include <filesystem>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::TempFolder;
using test_support::WorkbookFileText;

const std::string kProject =
    WorkbookFileText({R"({"name": "Data", "codeName": "Sheet1"})"}, R"(, "vbaProject": {"modules": [
        {"name": "Module1", "type": 1, "code": "Sub A()\nEnd Sub", "compiledBytes": 4096},
        {"name": "Class1", "type": 2, "code": "Public X As Long"},
        {"name": "UserForm1", "type": 3, "code": "Private Sub UserForm_Click()\nEnd Sub"}]})");

struct ProjectFixture {
  TempFolder folder;
  Excel excel;
  host::Workbook workbook{excel.NewWorkbookFromJson(kProject)};
  host::VBComponents components = workbook.GetVBProject().GetVBComponents();

  ModuleModel Module(const std::string& name) {
    for (const ModuleModel& module : excel.WorkbookContent(workbook.Name()).modules)
      if (module.name == name) return module;
    return {};
  }
};

TEST(VBProject, ListsDocumentModulesFirstThenTheModules) {
  ProjectFixture f;
  std::vector<std::pair<std::string, int16_t>> components;
  for (const host::VBComponent& component : f.components.All())
    components.emplace_back(component.Name(), component.Type());
  EXPECT_EQ(components, (std::vector<std::pair<std::string, int16_t>>{{"ThisWorkbook", 100},
                                                                      {"Sheet1", 100},
                                                                      {"Module1", 1},
                                                                      {"Class1", 2},
                                                                      {"UserForm1", 3}}));
}

TEST(VBProject, ExportRemoveImportBringsAModuleBackWithoutItsCache) {
  struct Case {
    const char* name;
    int16_t type;
    bool companion;
  };
  const Case cases[] = {{"Module1", 1, false}, {"Class1", 2, false}, {"UserForm1", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectFixture f;
    const ModuleModel before = f.Module(c.name);
    host::VBComponent component = f.components.Item(c.name);
    const std::string file = f.folder.HostFile(std::string(c.name) + ".txt");

    component.Export(file);
    EXPECT_TRUE(std::filesystem::exists(f.folder.Native(std::string(c.name) + ".txt")));
    EXPECT_EQ(std::filesystem::exists(f.folder.Native(std::string(c.name) + ".frx")), c.companion);
    f.components.Remove(component);
    EXPECT_THROW(f.components.Item(c.name), host::AutomationError);
    host::VBComponent imported = f.components.Import(file);

    EXPECT_EQ(imported.Name(), c.name);
    EXPECT_EQ(imported.Type(), c.type);
    const ModuleModel after = f.Module(c.name);
    EXPECT_EQ(after.code, before.code);
    EXPECT_EQ(after.compiled_bytes, 0);
  }
}

TEST(VBProject, ImportTakesNameAndKindFromTheFileNotItsName) {
  ProjectFixture f;
  f.folder.Write("whatever.bas", "Attribute VB_Name = \"Tools\"\r\nSub T()\r\nEnd Sub\r\n");
  f.folder.Write("shape.cls",
                 "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                 "Attribute VB_Name = \"Shape\"\r\nAttribute VB_Exposed = False\r\nPublic W\r\n");
  f.folder.Write("again.bas", "Attribute VB_Name = \"Module1\"\r\n");
  EXPECT_EQ(f.components.Import(f.folder.HostFile("whatever.bas")).Type(), 1);
  EXPECT_EQ(f.Module("Tools").code, "Sub T()\nEnd Sub");
  host::VBComponent shape = f.components.Import(f.folder.HostFile("shape.cls"));
  EXPECT_EQ(shape.Name(), "Shape");
  EXPECT_EQ(shape.Type(), 2);
  EXPECT_EQ(f.Module("Shape").code, "Public W");
  EXPECT_EQ(f.components.Import(f.folder.HostFile("again.bas")).Name(), "Module11")
      << "a taken name gets 1 appended, as VBA does";
}

TEST(VBProject, FailuresAsVbaReportsThem) {
  ProjectFixture f;
  auto number = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const host::AutomationError& error) {
      return error.Number();
    }
    return 0;
  };
  EXPECT_EQ(number([&] { f.components.Import(f.folder.HostFile("none.txt")); }), 53);
  EXPECT_EQ(number([&] { f.components.Remove(f.components.Item("Sheet1")); }), 5)
      << "a document module cannot be removed";
  EXPECT_EQ(number([&] { f.components.Item("Module1").Export(f.folder.HostFile("no\\x.txt")); }),
            75);
  f.folder.Write("form.txt",
                 "VERSION 5.00\r\nBegin {C62A69F0-16DC-11CE-9E98-00AA00704CBD} F\r\n"
                 "End\r\nAttribute VB_Name = \"F\"\r\n");
  EXPECT_EQ(number([&] { f.components.Import(f.folder.HostFile("form.txt")); }), 53)
      << "a form without its .frx";
}

TEST(VBProject, ALockedProjectRefusesChanges) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(WorkbookFileText(
      {R"({"name": "A"})"},
      R"(, "vbaProject": {"protection": 1, "modules": [{"name": "M", "code": ""}]})")));
  host::VBProject project = workbook.GetVBProject();
  EXPECT_EQ(project.Protection(), host::vbext_pp_locked);
  host::VBComponents components = project.GetVBComponents();
  EXPECT_THROW(components.Remove(components.Item("M")), host::AutomationError);
  EXPECT_THROW(components.Item("M").SetName("N"), host::AutomationError);
  EXPECT_EQ(components.Item("M").Name(), "M");
}

TEST(VBProject, TheEditorsMainWindowCanBeHidden) {
  Excel excel;
  host::Application app(excel.Application());
  app.GetVBE().MainWindow().SetVisible(true);
  EXPECT_TRUE(excel.VbeMainWindowVisible());
  app.GetVBE().MainWindow().SetVisible(false);
  EXPECT_FALSE(excel.VbeMainWindowVisible());
  EXPECT_EQ(app.GetVBE().MainWindow().TypeName(), "Window");
}

// With the Trust Center's "Trust access to the VBA project object model" off, Excel's default,
// neither way into the project model answers; every other member of the workbook still does.
TEST(VBProject, UntrustedAccessRefusesTheProjectAndTheEditorInExcelsLanguage) {
  struct Case {
    ExcelLanguage language;
    const char* error;
  };
  const Case cases[] = {
      {ExcelLanguage::kEnglish, "1004 Programmatic access to Visual Basic Project is not trusted"},
      {ExcelLanguage::kGerman,
       "1004 Der programmatische Zugriff auf das Visual Basic-Projekt ist nicht sicher."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Excel excel;
    host::Application app(excel.Application());
    host::Workbook workbook(excel.NewWorkbookFromJson(kProject));
    excel.SetLanguage(c.language);
    excel.SetVbaProjectAccessTrusted(false);
    EXPECT_EQ(test_support::ErrorOf([&] { workbook.GetVBProject(); }), c.error);
    EXPECT_EQ(test_support::ErrorOf([&] { app.GetVBE(); }), c.error);
    EXPECT_FALSE(workbook.HasPassword());
    excel.SetVbaProjectAccessTrusted(true);
    EXPECT_EQ(workbook.GetVBProject().Protection(), 0);
  }
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

TEST(VBProject, ARenamedWorkbookModuleKeepsItsCodeInTheFile) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(test_support::WorkbookFileText(
      {R"({"name": "A"})"}, R"(, "vbaProject": {"workbookCode": "' book code"})")));
  workbook.GetVBProject().GetVBComponents().Item("ThisWorkbook").SetName("Book");
  WorkbookModel content = excel.WorkbookContent(workbook.Name());
  EXPECT_EQ(content.workbook_code_name, "Book");
  EXPECT_EQ(content.workbook_code, "' book code");
}

}  // namespace
}  // namespace corvane::sim
