#include "sim/workbook_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/automation_error.h"
#include "platform/native_path.h"
#include "sim/sim.h"
#include "sim_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook_json.h"

namespace corvane::sim {
namespace {

using test_support::App;
using test_support::TempFolder;
using test_support::WorkbookFileText;

const char* const kFullExample = R"json({"format": "corvane-workbook", "version": 1,
 "openPassword": "secret", "writePassword": "w", "protectStructure": true, "createBackup": true,
 "vbaProject": {"protection": 1, "workbookCode": "' workbook",
   "modules": [{"name": "Module1", "type": 1, "code": "Sub A()\nEnd Sub", "compiledBytes": 40},
               {"name": "Class1", "type": 2, "code": "Public X"},
               {"name": "UserForm1", "type": 3, "code": ""}]},
 "names": [{"name": "Broken", "refersTo": "=#REF!$A$1"},
           {"name": "Rate", "refersTo": "=0.25"},
           {"name": "Rate", "refersTo": "=0.2", "sheet": "Data", "visible": false},
           {"name": "Total", "refersTo": "=Data!$A$1"},
           {"name": "Wide", "refersTo": "='My Sheet'!$A$1:$B$2", "sheet": "My Sheet"}],
 "sheets": [{"name": "Data", "kind": "worksheet", "visible": "visible", "codeName": "Sheet1",
             "code": "' data",
             "cells": {"A1": 1.5, "A2": "text", "A3": true, "A4": "=A1*2",
                       "A5": "'=shown as text", "A6": {"error": "#N/A"}, "C2": -3},
             "formats": ["A1:C3", "B10"],
             "pageSetup": {"leftHeaderPicture": "", "centerFooterPicture": "C:\\logo.jpg"},
             "notes": [{"cell": "B300", "author": "Ann", "text": "check this"}],
             "shapes": [{"name": "Picture 1", "kind": "picture", "from": "B400", "to": "D410"},
                        {"name": "Button 2", "kind": "button", "from": "F2", "to": "G3"}],
             "tables": [{"name": "Sales", "range": "A1:C3"}]},
            {"name": "My Sheet", "visible": "hidden", "codeName": "Sheet2"},
            {"name": "Chart1", "kind": "chart", "visible": "veryHidden", "codeName": "Chart1"},
            {"name": "Module2", "kind": "module", "code": "Sub B()\nEnd Sub"},
            {"name": "Macro1", "kind": "macrosheet", "cells": {"A1": "=RETURN()"}},
            {"name": "Dialog1", "kind": "dialogsheet"}]})json";

TEST(WorkbookFile, ParsesEveryFieldOfTheFormat) {
  WorkbookModel model = ParseWorkbookJson(kFullExample);
  EXPECT_EQ(model.open_password, "secret");
  EXPECT_EQ(model.write_password, "w");
  EXPECT_TRUE(model.protect_structure);
  EXPECT_TRUE(model.create_backup);
  EXPECT_EQ(model.protection, 1);
  ASSERT_EQ(model.modules.size(), 3u);
  EXPECT_EQ(model.modules[0].compiled_bytes, 40);
  EXPECT_EQ(model.modules[2].type, kUserForm);
  ASSERT_EQ(model.sheets.size(), 6u);
  const SheetModel& data = model.sheets[0];
  EXPECT_EQ(*data.cells.Get(1, 1), CellValue::Number(1.5));
  EXPECT_EQ(*data.cells.Get(2, 1), CellValue::Text("text"));
  EXPECT_EQ(*data.cells.Get(3, 1), CellValue::Logical(true));
  EXPECT_EQ(*data.cells.Get(4, 1), CellValue::Formula("=A1*2"));
  EXPECT_EQ(*data.cells.Get(5, 1), CellValue::Text("=shown as text", true));
  EXPECT_EQ(*data.cells.Get(6, 1), CellValue::Error("#N/A"));
  EXPECT_TRUE(data.cells.IsFormatted(10, 2));
  EXPECT_FALSE(data.cells.IsFormatted(10, 3));
  EXPECT_EQ(data.page_setup.pictures[PageSetupModel::kCenterFooter], "C:\\logo.jpg");
  EXPECT_EQ(data.notes, (std::vector{NoteModel{300, 2, "Ann", "check this"}}));
  EXPECT_EQ(data.shapes, (std::vector{ShapeModel{"Picture 1", ShapeKind::kPicture, 400, 2, 410, 4},
                                      ShapeModel{"Button 2", ShapeKind::kButton, 2, 6, 3, 7}}));
  EXPECT_EQ(data.tables, (std::vector{TableModel{"Sales", 1, 1, 3, 3}}));
  ASSERT_EQ(model.names.size(), 5u);
  EXPECT_EQ(model.names[1], (NameModel{"Rate", "=0.25", "", true}));
  EXPECT_EQ(model.names[2], (NameModel{"Rate", "=0.2", "Data", false}));
  EXPECT_EQ(model.names[4].sheet, "My Sheet");
  EXPECT_EQ(model.sheets[1].visible, Visibility::kHidden);
  EXPECT_EQ(model.sheets[2].kind, SheetKind::kChart);
  EXPECT_EQ(model.sheets[2].visible, Visibility::kVeryHidden);
  EXPECT_EQ(model.sheets[3].kind, SheetKind::kModule);
  EXPECT_EQ(model.sheets[4].kind, SheetKind::kMacroSheet);
  EXPECT_EQ(model.sheets[5].kind, SheetKind::kDialogSheet);
}

TEST(WorkbookFile, WhatIsWrittenReadsBackTheSame) {
  TempFolder folder;
  WorkbookModel model = ParseWorkbookJson(kFullExample);
  WriteWorkbookFile(model, folder.HostFile("Round.xlsx"));
  WorkbookModel read = ReadWorkbookFile(folder.HostFile("Round.xlsx"));
  EXPECT_EQ(WorkbookJson(read), WorkbookJson(model));  // readable when it fails
  EXPECT_EQ(read, model);
}

TEST(WorkbookFile, AnOpenedAndSavedWorkbookKeepsItsContent) {
  TempFolder folder;
  folder.Write("In.xlsx", kFullExample);
  Excel excel;
  host::Workbook workbook(excel.OpenWorkbook(folder.HostFile("In.xlsx")));
  excel.SetProtectStructure("In.xlsx", false);  // SaveAs keeps it; the file below says true
  workbook.SaveAs(folder.HostFile("Out.xlsx"));

  WorkbookModel expected = ParseWorkbookJson(kFullExample);
  expected.protect_structure = false;
  EXPECT_EQ(WorkbookJson(ReadWorkbookFile(folder.HostFile("Out.xlsx"))), WorkbookJson(expected));
}

std::string FormattedRows(int rows) {
  return WorkbookFileText({R"({"name": "Data", "cells": {"A1": 1}, "formats": ["A1:Z)" +
                           std::to_string(rows) + R"("]})"});
}

TEST(WorkbookFile, SizeFollowsFormattedRowsAndCompiledCode) {
  auto written_size = [](const WorkbookModel& model) { return WorkbookJson(model).size(); };
  std::size_t few = written_size(ParseWorkbookJson(FormattedRows(10)));
  std::size_t many = written_size(ParseWorkbookJson(FormattedRows(5000)));
  EXPECT_GT(many, few + 4990 * 8) << "one record per formatted row";

  WorkbookModel code = ParseWorkbookJson(WorkbookFileText(
      {R"({"name": "A"})"},
      R"(, "vbaProject": {"modules": [{"name": "M", "code": "", "compiledBytes": 0}]})"));
  std::size_t without_cache = written_size(code);
  code.modules[0].compiled_bytes = 40960;
  EXPECT_GE(written_size(code), without_cache + 40960);
}

TEST(WorkbookFile, AWriteThatFailsLeavesNoFile) {
  TempFolder folder;
  WorkbookModel model = ParseWorkbookJson(FormattedRows(3));
  std::string target = folder.HostFile("missing folder") + "\\Book.xls";
  EXPECT_THROW(WriteWorkbookFile(model, target), host::AutomationError);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Native("")));
}

struct DamagedCase {
  const char* label;
  std::string content;
  const char* expected_detail;  // part of the description: what is wrong and where
  friend void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.label; }
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, FailsToOpenNamingTheFileAndTheFaultAndOpensNothing) {
  TempFolder folder;
  folder.Write("Damaged.xls", GetParam().content);
  Excel excel;
  try {
    excel.OpenWorkbook(folder.HostFile("Damaged.xls"));
    FAIL() << "opened";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
    EXPECT_NE(error.Description().find(platform::NativePath(folder.HostFile("Damaged.xls"))),
              std::string::npos)
        << error.Description();
    EXPECT_NE(error.Description().find(GetParam().expected_detail), std::string::npos)
        << error.Description();
  }
  EXPECT_TRUE(excel.OpenWorkbookNames().empty());
  EXPECT_TRUE(App(excel).ActiveWorkbook().IsNothing());
}

const std::string kValid = WorkbookFileText({R"({"name": "A", "cells": {"A1": 1}})"});

INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedFile,
    ::testing::Values(
        DamagedCase{"empty", "", "unexpected end of input"},
        DamagedCase{"truncated", kValid.substr(0, kValid.size() / 2), "at byte"},
        DamagedCase{"binary", std::string("\x01\x02\xFE\xFF", 4), "at byte 1"},
        // An Excel 97-2003 file (or an encrypted one) is told by its compound-file signature.
        DamagedCase{"compound file", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
                    "is an Excel 97-2003 workbook or an encrypted workbook; the substitute Excel "
                    "opens .xlsx and .xlsm workbooks only. Nothing was changed."},
        DamagedCase{"foreign json", R"({"hello": "world"})", "at format"},
        DamagedCase{"newer version", R"({"format": "corvane-workbook", "version": 2})", "version"},
        DamagedCase{"no sheets", WorkbookFileText({}), "at sheets"},
        DamagedCase{"no visible sheet", WorkbookFileText({R"({"name": "A", "visible": "hidden"})"}),
                    "no sheet is visible"},
        DamagedCase{"bad sheet name", WorkbookFileText({R"({"name": "A"})", R"({"name": "a/b"})"}),
                    "at sheets[1].name"},
        DamagedCase{"duplicate sheet name",
                    WorkbookFileText({R"({"name": "A"})", R"({"name": "a"})"}),
                    "at sheets[1].name"},
        DamagedCase{"unknown kind", WorkbookFileText({R"({"name": "A", "kind": "pivot"})"}),
                    "at sheets[0].kind"},
        DamagedCase{"bad address", WorkbookFileText({R"({"name": "A", "cells": {"1A": 1}})"}),
                    "at sheets[0].cells.1A"},
        DamagedCase{"row beyond xls",
                    WorkbookFileText({R"({"name": "A", "cells": {"A65537": 1}})"}),
                    "at sheets[0].cells.A65537"},
        DamagedCase{"case duplicate address",
                    WorkbookFileText({R"({"name": "A", "cells": {"A1": 1, "a1": 2}})"}),
                    "the cell addresses \"A1\" and \"a1\" name the same cell at "
                    "sheets[0].cells.a1"},
        DamagedCase{"cell of null", WorkbookFileText({R"({"name": "A", "cells": {"B2": null}})"}),
                    "at sheets[0].cells.B2"},
        DamagedCase{"unknown error value",
                    WorkbookFileText({R"({"name": "A", "cells": {"B2": {"error": "#OOPS"}}})"}),
                    "at sheets[0].cells.B2"},
        DamagedCase{"bad format range", WorkbookFileText({R"({"name": "A", "formats": ["A1:B"]})"}),
                    "at sheets[0].formats[0]"},
        DamagedCase{"cells on a chart",
                    WorkbookFileText({R"({"name": "A"})", R"({"name": "C", "kind": "chart",
                                      "cells": {"A1": 1}})"}),
                    "at sheets[1]"},
        DamagedCase{"duplicate code name",
                    WorkbookFileText({R"({"name": "A", "codeName": "Sheet1"})",
                                      R"({"name": "B", "codeName": "sheet1"})"}),
                    "at sheets[1].codeName"},
        DamagedCase{
            "short compiled cache",
            WorkbookFileText({R"({"name": "A"})"},
                             R"(, "vbaProject": {"modules": [{"name": "M", "compiledBytes": 4,
                                     "compiledCache": "AB"}]})"),
            "at vbaProject.modules[0].compiledCache"},
        DamagedCase{"name without formula",
                    WorkbookFileText({R"({"name": "A"})"},
                                     R"(, "names": [{"name": "N", "refersTo": "A1"}])"),
                    "at names[0].refersTo"},
        DamagedCase{
            "name of a missing sheet",
            WorkbookFileText({R"({"name": "A"})"},
                             R"(, "names": [{"name": "N", "refersTo": "=1", "sheet": "B"}])"),
            "at names[0].sheet"},
        DamagedCase{"duplicate name in one scope",
                    WorkbookFileText({R"({"name": "A"})"},
                                     R"(, "names": [{"name": "N", "refersTo": "=1", "sheet": "A"},
                                                {"name": "n", "refersTo": "=2", "sheet": "a"}])"),
                    "at names[1].name"},
        DamagedCase{"sheet in the name",
                    WorkbookFileText({R"({"name": "A"})"},
                                     R"(, "names": [{"name": "A!N", "refersTo": "=1"}])"),
                    "at names[0].name"},
        DamagedCase{
            "two notes on a cell",
            WorkbookFileText({R"({"name": "A", "notes": [{"cell": "B2"}, {"cell": "b2"}]})"}),
            "at sheets[0].notes[1].cell"},
        DamagedCase{"shape upside down",
                    WorkbookFileText({R"({"name": "A", "shapes": [{"name": "P", "from": "B9",
                                      "to": "B2"}]})"}),
                    "at sheets[0].shapes[0].to"},
        DamagedCase{"shape kind", WorkbookFileText({R"({"name": "A", "shapes": [{"name": "P",
                                      "kind": "blob", "from": "B2", "to": "B2"}]})"}),
                    "at sheets[0].shapes[0].kind"},
        DamagedCase{"table on a chart",
                    WorkbookFileText({R"({"name": "A"})", R"({"name": "C", "kind": "chart",
                                      "tables": [{"name": "T", "range": "A1:B2"}]})"}),
                    "at sheets[1].tables"},
        DamagedCase{
            "duplicate table name",
            WorkbookFileText({R"({"name": "A", "tables": [{"name": "T", "range": "A1:B2"}]})",
                              R"({"name": "B", "tables": [{"name": "t", "range": "A1:B2"}]})"}),
            "at sheets[1].tables[0].name"},
        DamagedCase{"wrong field type",
                    WorkbookFileText({R"({"name": "A"})"}, R"(, "protectStructure": "yes")"),
                    "at the top level.protectStructure"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
      std::string name = info.param.label;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

TEST(WorkbookFile, RowLimitFollowsTheExtension) {
  const std::string text = WorkbookFileText({R"({"name": "A", "cells": {"A70000": 1}})"});
  EXPECT_THROW(ParseWorkbookJson(text, LimitsForFileName("C:\\x\\Book.XLS")), WorkbookFormatError);
  WorkbookModel model = ParseWorkbookJson(text, LimitsForFileName("C:\\x\\Book.xlsx"));
  EXPECT_NE(model.sheets[0].cells.Get(70000, 1), nullptr);
}

}  // namespace
}  // namespace corvane::sim

namespace corvane::sim {
namespace {

std::vector<std::string> SheetsClaiming(int sheets, const std::string& formats) {
  std::vector<std::string> texts;
  for (int i = 1; i <= sheets; ++i)
    texts.push_back(R"({"name": "S)" + std::to_string(i) + R"(", "formats": )" + formats + "}");
  return texts;
}

TEST(WorkbookFile, WhatAFileMayClaimWithoutCarryingItIsBounded) {
  struct Case {
    const char* label;
    std::string text;
    const char* refused_at;  // nullptr: read
  };
  const std::string module = R"({"name": "M1", "compiledBytes": 41943040})";
  const Case cases[] = {
      {"a sheet over the whole grid", WorkbookFileText(SheetsClaiming(1, R"(["A1:XFD1048576"])")),
       nullptr},
      {"a second sheet over the whole grid",
       WorkbookFileText(SheetsClaiming(2, R"(["A1:XFD1048576"])")), "sheets[1].formats[0]"},
      {"two column spans over every row",
       WorkbookFileText(SheetsClaiming(1, R"(["A1:A1048576", "C1:C1048576"])")),
       "sheets[0].formats[1]"},
      {"two modules of 40 MiB compiled code",
       WorkbookFileText({R"({"name": "A"})"}, R"(, "vbaProject": {"modules": [)" + module + ", " +
                                                  R"({"name": "M2", "compiledBytes": 41943040}]})"),
       "vbaProject.modules[1].compiledBytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.refused_at == nullptr) {
      EXPECT_EQ(ParseWorkbookJson(c.text).sheets[0].cells.FormatRecordCount(), kMaxRows);
      continue;
    }
    try {
      ParseWorkbookJson(c.text);
      ADD_FAILURE() << "read";
    } catch (const WorkbookTooLargeError& refused) {
      EXPECT_NE(std::string(refused.what()).find(std::string("at ") + c.refused_at),
                std::string::npos)
          << refused.what();
    }
  }

  // Workbooks.Open names the file and what it claims.
  TempFolder folder;
  folder.Write("Claims.xlsx", cases[1].text);
  Excel excel;
  try {
    excel.OpenWorkbook(folder.HostFile("Claims.xlsx"));
    ADD_FAILURE() << "opened";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
    EXPECT_EQ(error.Description(),
              "Excel cannot open the file '" +
                  platform::NativePath(folder.HostFile("Claims.xlsx")) +
                  "': it claims more than one file may: the formatting comes to more than 1048576 "
                  "row records (formatted rows times their column spans) at sheets[1].formats[0].");
  }
  EXPECT_TRUE(excel.OpenWorkbookNames().empty());
}

}  // namespace
}  // namespace corvane::sim
