// An inspection announces what a run will do: each workbook is inspected, then reduced in the
// same Excel, and what the run said and cleared is held against what the inspection announced.
#include "reduce/inspection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::Cells;
using test_support::Column;
using test_support::Formats;
using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

using platform::Answer;
using Action = WorksheetMeasure::Action;

const std::string kModules =
    R"("vbaProject": {"modules": [{"name": "Module1", "type": 1, "code": "Sub A()\nEnd Sub"},)"
    R"( {"name": "Class1", "type": 2, "code": "Public X As Long"},)"
    R"( {"name": "UserForm1", "type": 3, "code": ""}]})";

// Every kind of worksheet the formatting removal tells apart, in one workbook.
const std::vector<std::string> kWorksheets = {
    WorksheetJson("Below", "Sheet1", Cells({Column("A", 1, 100, "1")}), Formats("A1:C5000")),
    WorksheetJson("Five", "Sheet2", Cells({Column("A", 1, 5, "1")}), Formats("A1:A5")),
    WorksheetJson("OneBelow", "Sheet3", Cells({Column("A", 1, 100, "1")}), Formats("A101")),
    WorksheetJson("Formulas", "Sheet4",
                  Cells({Column("A", 1, 100, "2"), Column("B", 101, 120, R"("=A1*2")")}),
                  Formats("A1:B3000")),
    WorksheetJson("OnlyFormats", "Sheet5", "{}", Formats("A1:D50")),
    WorksheetJson("EqualsInText", "Sheet6", Cells({Column("A", 1, 50, R"("a=b")")}),
                  Formats("A1:A400")),
    WorksheetJson("Blocks", "Sheet7", Cells({Column("A", 1, 500, "1"), Column("C", 1, 3, "1")}),
                  Formats("A1:C900")),
};

const std::string kChart = R"({"name": "Chart1", "kind": "chart", "codeName": "Chart1"})";
const std::string kMacroSheet =
    R"j({"name": "Macro1", "kind": "macrosheet", "cells": {"A1": "=RETURN()"}})j";

std::string Book(const std::string& extra, std::vector<std::string> sheets = kWorksheets) {
  return WorkbookFileText(sheets, extra);
}

const std::string kPicture = R"(, "pageSetup": {"centerFooterPicture": "C:\\logo.jpg"})";

struct Case {
  const char* name;
  std::string json;
  sim::ExcelLanguage language = sim::ExcelLanguage::kEnglish;
  bool vba_access_trusted = true;
  // Files of the user's beside the workbook, by name and content.
  std::map<std::string, std::string> others = {};
  std::string file_name = "Book1.xls";
  // The workbook's file marked read-only.
  bool read_only_file = false;
  // Whether Windows has a printer for Excel.
  bool printer = true;
};

void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

// A file system that counts the folders made: the scratch folders of the code cleaning.
class FolderCounting : public platform::PosixFileSystem {
 public:
  void CreateFolder(const std::string& folder_name) override {
    ++folders_made;
    PosixFileSystem::CreateFolder(folder_name);
  }
  int folders_made = 0;
};

// The last cell's row of every worksheet of a file, as Excel reports it.
std::map<std::string, int32_t> LastCellRows(const std::string& host_file) {
  sim::Excel excel;
  const host::Workbook workbook =
      host::Application(excel.Application()).GetWorkbooks().OpenReadOnly(host_file);
  std::map<std::string, int32_t> rows;
  for (const host::Worksheet& sheet : workbook.GetWorksheets().All())
    rows[sheet.Name()] = sheet.Cells().SpecialCells(host::xlCellTypeLastCell).Row();
  return rows;
}

std::vector<std::string> TextsStartingWith(const std::vector<std::string>& texts,
                                           const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& text : texts)
    if (text.rfind(start, 0) == 0) found.push_back(text);
  return found;
}

class InspectThenReduce : public testing::TestWithParam<Case> {};

TEST_P(InspectThenReduce, TheRunSaysAndClearsWhatTheInspectionAnnounced) {
  const Case& c = GetParam();
  SimRun run;
  FolderCounting files;
  run.files_override = &files;
  run.excel.SetLanguage(c.language);
  run.excel.SetVbaProjectAccessTrusted(c.vba_access_trusted);
  run.excel.SetPrinterInstalled(c.printer);
  for (const auto& [name, content] : c.others) run.folder.Write(name, content);
  run.folder.Write(c.file_name, c.json);
  if (c.read_only_file)
    std::filesystem::permissions(run.folder.Native(c.file_name),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  const std::string book = run.folder.HostFile(c.file_name);
  const std::map<std::string, int32_t> last_before = LastCellRows(book);

  const platform::Services services{&files, nullptr, nullptr, nullptr, '.'};
  const Inspection inspection = InspectWorkbookFile(run.App(), services, book);
  ASSERT_TRUE(inspection.Complete());
  ASSERT_TRUE(run.excel.OpenWorkbookNames().empty()) << "the inspection closes what it opened";

  run.excel.OpenWorkbook(book);
  run.messages.Script(Answer::kYes);
  run.messages.Script(Answer::kYes);
  run.dialog.check1 = 1;
  run.dialog.check2 = 1;
  run.Run();

  const ChecksReport& checks = inspection.checks;
  ASSERT_FALSE(checks.failure);
  EXPECT_EQ(run.dialog.label1, checks.sizeLine.value_or("<none>"));
  std::vector<std::string> announced;
  if (checks.passwordQuestion) announced.push_back(*checks.passwordQuestion);
  if (checks.pageSetupQuestion) announced.push_back(*checks.pageSetupQuestion);
  if (checks.ending == CheckVerdict::Ending::kRefused) announced.push_back(checks.refusal);
  std::vector<std::string> said = run.Messages();
  if (checks.ending == CheckVerdict::Ending::kRefused) {
    EXPECT_EQ(said, announced);
    EXPECT_TRUE(run.StatusTexts().empty());
    return;
  }
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().rfind(c.file_name + "\nFinished", 0), 0u) << said.back();
  said.pop_back();
  EXPECT_EQ(said, announced);

  // The rows: each worksheet's last cell moved up by exactly the rows announced, to the row
  // above dataEndRow where rows were cleared.
  const std::map<std::string, int32_t> last_after = LastCellRows(book);
  std::vector<std::string> resetting;
  for (const SheetReport& sheet : inspection.sheets.value) {
    if (!sheet.measure) continue;
    SCOPED_TRACE(sheet.name);
    const WorksheetMeasure& measure = *sheet.measure;
    EXPECT_EQ(last_after.at(sheet.name), last_before.at(sheet.name) - measure.RowsCleared());
    if (measure.action == Action::kClear) {
      EXPECT_EQ(last_after.at(sheet.name), measure.dataEndRow - 1);
    }
    if (measure.Examined())
      resetting.push_back("Resetting last Row... " + std::to_string(measure.lastCellRow) +
                          ".... in  " + sheet.name);
  }
  EXPECT_EQ(TextsStartingWith(run.StatusTexts(), "Resetting last Row... "), resetting);

  // The code: each component announced is cleaned, through a scratch folder exactly when the
  // inspection said one is needed, and the user's files of those names are left as they were.
  ASSERT_TRUE(inspection.components.read);
  const ComponentsReport& components = inspection.components.value;
  EXPECT_EQ(TextsStartingWith(run.StatusTexts(), "Cleaning code modules....").size(),
            static_cast<std::size_t>(components.standard + components.classes + components.forms +
                                     components.others));
  EXPECT_EQ(files.folders_made, static_cast<int>(components.scratchFolderComponents.size()));
  EXPECT_EQ(components.NeedsScratchFolder(), !c.others.empty());
  for (const auto& [name, content] : c.others) EXPECT_EQ(run.folder.Read(name), content) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, InspectThenReduce,
    testing::Values(
        Case{"EveryKindOfWorksheet", Book(", " + kModules)},
        Case{"EveryKindOfWorksheetInAGermanExcel", Book(", " + kModules),
             sim::ExcelLanguage::kGerman},
        Case{"ChartAndMacroSheetsBetweenWorksheets",
             Book(", " + kModules, {kWorksheets[0], kChart, kMacroSheet, kWorksheets[3]})},
        Case{"PasswordsAnsweredYes", Book(R"(, "openPassword": "a", "writePassword": "b")")},
        Case{"WritePasswordOnly", Book(R"(, "writePassword": "b")")},
        Case{"ExportNamesTaken",
             Book(", " + kModules),
             sim::ExcelLanguage::kEnglish,
             true,
             {{"Module1.txt", "the user's notes"}, {"UserForm1.frx", "the user's form"}}},
        Case{"ProtectedStructure", Book(R"(, "protectStructure": true)")},
        Case{"LockedProject", Book(R"(, "vbaProject": {"protection": 1})")},
        Case{"LockedProjectAndProtectedStructure",
             Book(R"(, "protectStructure": true, "vbaProject": {"protection": 1})")},
        Case{"ProtectedStructureWithPassword",
             Book(R"(, "protectStructure": true, "openPassword": "a")")},
        Case{"HeaderPicture",
             Book("", {WorksheetJson("Data", "Sheet1", R"({"A1": 1})", kPicture)})},
        Case{"PasswordThenHeaderPicture",
             Book(R"(, "openPassword": "a")",
                  {WorksheetJson("Data", "Sheet1", R"({"A1": 1})", kPicture)})},
        Case{"VbaProjectAccessNotTrusted", Book(""), sim::ExcelLanguage::kEnglish, false},
        Case{"NamedLikeTheTemporaryCopy",
             Book(""),
             sim::ExcelLanguage::kEnglish,
             true,
             {},
             "XLDUMMY.xls"},
        Case{"WithoutAnExtension", Book(""), sim::ExcelLanguage::kEnglish, true, {}, "Book1"},
        Case{"AFileOfTheTemporaryCopysName",
             Book(""),
             sim::ExcelLanguage::kEnglish,
             true,
             {{"xlDummy.xls", "the user's, or an earlier run's"}}},
        Case{"ReadOnlyFile", Book(""), sim::ExcelLanguage::kEnglish, true, {}, "Book1.xls", true},
        Case{"NoPrinter",
             Book(", " + kModules),
             sim::ExcelLanguage::kEnglish,
             true,
             {},
             "Book1.xls",
             false,
             false},
        Case{"NoPrinterAndPasswords",
             Book(R"(, "openPassword": "a")"),
             sim::ExcelLanguage::kEnglish,
             true,
             {},
             "Book1.xls",
             false,
             false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(Inspection, CountsTheNamesReferringToRefAndNamesTheFirstFew) {
  std::string names;
  for (int i = 1; i <= 7; ++i)
    names += R"({"name": "Gone)" + std::to_string(i) + R"(", "refersTo": "=#REF!$A$1"}, )";
  names += R"({"name": "Kept", "refersTo": "=Data!$A$1"}, )"
           R"({"name": "Quoted", "refersTo": "=\"#REF!\""}, )"
           R"j({"name": "InSum", "refersTo": "=SUM(Data!$A$1,#REF!)"})j";
  SimRun run;
  run.folder.Write("Book1.xls", WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1})")},
                                                 R"(, "names": [)" + names + "]"));
  const platform::Services services{&run.files, nullptr, nullptr, nullptr, '.'};
  const Inspection inspection =
      InspectWorkbookFile(run.App(), services, run.folder.HostFile("Book1.xls"));
  const NamesReport& report = inspection.names.value;
  EXPECT_EQ(report.count, 10);
  EXPECT_EQ(report.refErrors, 8);
  EXPECT_EQ(report.firstRefErrors,
            (std::vector<std::string>{"Gone1", "Gone2", "Gone3", "Gone4", "Gone5"}));
}

// What an inspection says of the names is what the run then does: it keeps every name but
// those that refer to #REF!, whatever kind they are, and drops those.
TEST(Inspection, TheNamesKeptAndDroppedAreThoseOfTheRun) {
  const std::string book =
      WorkbookFileText({WorksheetJson("Data", "Sheet1", R"({"A1": 1, "A2": "=Gone+Rate"})"),
                        WorksheetJson("Hidden", "Sheet2", "{}", R"(, "visible": "hidden")")},
                       R"j(, "names": [{"name": "Rate", "refersTo": "=0.2"},
                     {"name": "Gone", "refersTo": "=#REF!$A$1"},
                     {"name": "Away", "refersTo": "=SUM(Data!$A$1,#REF!)"},
                     {"name": "Quoted", "refersTo": "=\"#REF!\""},
                     {"name": "Link", "refersTo": "=[Other.xls]Data!$A$1", "visible": false},
                     {"name": "Local", "refersTo": "=Hidden!$A$1", "sheet": "Hidden"},
                     {"name": "Total", "refersTo": "=Data!$A$1"}])j");
  SimRun run;
  run.folder.Write("Book1.xls", book);
  const platform::Services services{&run.files, nullptr, nullptr, nullptr, '.'};
  const NamesReport report =
      InspectWorkbookFile(run.App(), services, run.folder.HostFile("Book1.xls")).names.value;
  EXPECT_EQ(report.Kept(), 5);
  EXPECT_EQ(report.Dropped(), 2);

  run.Open("Book1.xls", book);
  run.Run();
  ASSERT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
  std::vector<std::string> kept;
  for (const sim::NameModel& name : run.FileContent("Book1.xls").names) kept.push_back(name.name);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"Link", "Local", "Quoted", "Rate", "Total"}));
  EXPECT_EQ(static_cast<int32_t>(kept.size()), report.Kept());
}

// A read Excel refuses ends only its own part, which says so; the rest is still read.
TEST(Inspection, AFailedReadIsReportedInItsPartAndTheRestIsRead) {
  struct Case {
    const char* member;
    bool checks_failed;
    bool sheets_failed;
    bool measure_failed;  // the worksheet "Below"
    bool names_failed;
    bool components_failed;
  } cases[] = {
      {"SpecialCells", false, false, true, false, false},
      {"RefersTo", false, false, false, true, false},
      {"VBComponents", false, false, false, false, true},
      {"Visible", true, true, false, false, false},  // windows too, in the checks
      {"ProtectStructure", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    SimRun run;
    run.folder.Write("Book1.xls",
                     Book(", " + kModules + R"(, "names": [{"name": "N", "refersTo": "=#REF!"}])",
                          {kWorksheets[0]}));
    const platform::Services services{&run.files, nullptr, nullptr, nullptr, '.'};
    run.excel.instruments().FailMember(c.member, 5, "Invalid procedure call or argument");
    const Inspection inspection =
        InspectWorkbookFile(run.App(), services, run.folder.HostFile("Book1.xls"));
    run.excel.instruments().ClearFaults();
    EXPECT_FALSE(inspection.Complete());
    EXPECT_EQ(inspection.checks.failure.has_value(), c.checks_failed);
    EXPECT_EQ(inspection.sheets.failure.has_value(), c.sheets_failed);
    EXPECT_EQ(inspection.names.failure.has_value(), c.names_failed);
    EXPECT_EQ(inspection.components.failure.has_value(), c.components_failed);
    EXPECT_FALSE(inspection.closeFailure);
    EXPECT_TRUE(run.excel.OpenWorkbookNames().empty());
    if (!c.sheets_failed) {
      ASSERT_EQ(inspection.sheets.value.size(), 1u);
      const WorksheetMeasure& measure = *inspection.sheets.value[0].measure;
      EXPECT_EQ(measure.action == Action::kMeasurementFailed, c.measure_failed);
      if (c.measure_failed) {
        EXPECT_EQ(measure.failure->number, 5);
        EXPECT_EQ(measure.RowsCleared(), 0);
      }
    }
    EXPECT_EQ(inspection.names.value.refErrors, c.names_failed ? 0 : 1);
  }
}

}  // namespace
}  // namespace corvane::reduce
