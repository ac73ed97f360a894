// Code module cleaning on the substitute Excel.
#include <gtest/gtest.h>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

std::string Module(const std::string& name, int type, int compiled_bytes) {
  return R"({"name": ")" + name + R"(", "type": )" + std::to_string(type) + R"(, "code": "Sub )" +
         name + R"(X()\nEnd Sub", "compiledBytes": )" + std::to_string(compiled_bytes) + "}";
}

std::string Project(std::initializer_list<std::string> modules) {
  std::string list;
  for (const std::string& module : modules) list += (list.empty() ? "" : ", ") + module;
  return R"(, "vbaProject": {"protection": 0, "workbookCode": "' book", "modules": [)" + list +
         "]}";
}

std::string BookWith(std::initializer_list<std::string> modules) {
  return WorkbookFileText({WorksheetJson("Data", "Sheet1", "{}", R"(, "code": "' data")"),
                           WorksheetJson("Report", "Sheet2")},
                          Project(modules));
}

std::vector<std::string> CleaningTexts(const SimRun& run) {
  std::vector<std::string> texts;
  for (const std::string& text : run.StatusTexts())
    if (text.rfind("Cleaning code modules....", 0) == 0) texts.push_back(text);
  return texts;
}

const sim::ModuleModel* FindModule(const sim::WorkbookModel& model, const std::string& name) {
  for (const sim::ModuleModel& module : model.modules)
    if (module.name == name) return &module;
  return nullptr;
}

void ExpectCompletedWithoutError(const SimRun& run) {
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
}

TEST(CodeModules, CleansStandardClassAndFormModulesOnceEachAndLeavesNoFiles) {
  SimRun run;
  run.Open("Book1.xls", BookWith({Module("Module1", 1, 40960), Module("Class1", 2, 8192),
                                  Module("UserForm1", 3, 4096)}));
  const sim::WorkbookModel before = run.FileContent("Book1.xls");
  run.dialog.check2 = 1;
  run.Run();

  ExpectCompletedWithoutError(run);
  EXPECT_EQ(CleaningTexts(run), (std::vector<std::string>{
                                    "Cleaning code modules....Module1",
                                    "Cleaning code modules....Class1",
                                    "Cleaning code modules....UserForm1",
                                }));
  // Neither the exports nor the form's companion are left.
  EXPECT_EQ(run.folder.Contents().size(), 1u);
  const sim::WorkbookModel after = run.FileContent("Book1.xls");
  for (const char* name : {"Module1", "Class1", "UserForm1"}) {
    SCOPED_TRACE(name);
    const sim::ModuleModel* was = FindModule(before, name);
    const sim::ModuleModel* is = FindModule(after, name);
    ASSERT_NE(is, nullptr);
    EXPECT_EQ(is->type, was->type);
    EXPECT_EQ(is->code, was->code);
    EXPECT_EQ(is->compiled_bytes, 0);
  }
  // Document modules keep their code.
  EXPECT_EQ(after.workbook_code, "' book");
  EXPECT_EQ(after.sheets[0].code, "' data");
}

TEST(CodeModules, OnlyDocumentModulesShowNothing) {
  SimRun run;
  run.Open("Book1.xls", BookWith({}));
  run.dialog.check2 = 1;
  run.Run();
  ExpectCompletedWithoutError(run);
  EXPECT_TRUE(CleaningTexts(run).empty());
}

TEST(CodeModules, UntickedOrGreyLeavesTheProjectAlone) {
  for (int check2 : {0, 2}) {
    SCOPED_TRACE(check2);
    SimRun run;
    run.Open("Book1.xls", BookWith({Module("Module1", 1, 40960)}));
    run.dialog.check2 = check2;
    run.logging = true;
    run.Run();
    ExpectCompletedWithoutError(run);
    EXPECT_TRUE(CleaningTexts(run).empty());
    EXPECT_EQ(run.log.Find("Call Export"), 0u);
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    const sim::ModuleModel* module = FindModule(saved, "Module1");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->compiled_bytes, 40960);
  }
}

// Files of the user's that bear an export file's name are neither overwritten nor deleted;
// the component is cleaned all the same, through a folder of the run's own.
TEST(CodeModules, NeverTouchesAFileOfTheUsersOfAnExportName) {
  struct Case {
    const char* file;
    const char* module;
    int type;
  };
  const Case cases[] = {
      {"Module1.txt", "Module1", 1},
      {"UserForm1.txt", "UserForm1", 3},
      {"UserForm1.frx", "UserForm1", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SimRun run;
    run.folder.Write(c.file, "the user's own notes");
    run.Open("Book1.xls", BookWith({Module(c.module, c.type, 4096)}));
    run.dialog.check2 = 1;
    run.Run();

    ExpectCompletedWithoutError(run);
    EXPECT_EQ(run.folder.Read(c.file), "the user's own notes");
    // Nothing else is left beside the workbook: no export, no folder of the run's.
    EXPECT_EQ(run.folder.Contents().size(), 2u);
    const sim::WorkbookModel saved = run.FileContent("Book1.xls");
    const sim::ModuleModel* module = FindModule(saved, c.module);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->compiled_bytes, 0);
  }
}

TEST(CodeModules, AFailedCleaningLeavesNoFolderOfItsOwnBehind) {
  SimRun run;
  run.folder.Write("Module1.txt", "the user's own notes");
  run.Open("Book1.xls", BookWith({Module("Module1", 1, 4096)}));
  run.dialog.check2 = 1;
  run.excel.instruments().FailMember("Import", 1004, "Injected failure");
  run.Run();
  run.excel.instruments().ClearFaults();

  EXPECT_EQ(run.Messages(), std::vector<std::string>{"Error Number : 1004\r\nInjected failure"});
  EXPECT_EQ(run.folder.Read("Module1.txt"), "the user's own notes");
  EXPECT_EQ(run.folder.Contents().size(), 2u) << run.folder.Contents().rbegin()->first;
}

}  // namespace
}  // namespace corvane::reduce
