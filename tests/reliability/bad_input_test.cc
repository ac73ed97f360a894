// Workbook files that are damaged, truncated, huge, deeply nested or not UTF-8 end in a clear
// error that names the file, both for Workbooks.Open and for the corvane command, and leave
// the file as it was. Folders and files with spaces, letters beyond ASCII and very long
// names are reduced like any other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/automation_error.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::BookFolder;
using test_support::Lost;
using test_support::RunOnce;
using test_support::RunSetup;
using test_support::SafetyBreaches;
using test_support::SweepRun;
using test_support::SweepWorkbook;
using test_support::SweepWorkbooks;

namespace fs = std::filesystem;

std::string Data(const std::string& name) {
  return test_support::ReadWholeFile(fs::path(CORVANE_TEST_DATA) / name);
}

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string WithSheetName(const std::string& name) {
  return "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"" + name +
         "\"}]}";
}

struct DamagedFile {
  const char* label;
  std::string content;
  const char* says;  // part of what Excel says is wrong
};

void PrintTo(const DamagedFile& value, std::ostream* out) {
  *out << value.label;
}

std::vector<DamagedFile> DamagedFiles() {
  const std::string ledger = Data("ledger.xls");
  std::string utf16 = "\xFF\xFE";
  for (char c : Data("plain.xls")) utf16 += std::string{c, '\0'};
  return {
      {"Empty", "", "syntax error"},
      {"TruncatedInTheMiddle", ledger.substr(0, ledger.size() / 2), "syntax error"},
      {"TruncatedInsideAString", ledger.substr(0, ledger.find("pens") + 2), "syntax error"},
      {"Binary", Repeated(std::string("\x00\x01\x7f\x80\xfe\xff", 6), 1000), "syntax error"},
      {"NotUtf8", WithSheetName("M\xfcnchen"), "UTF-8"},
      {"OverlongUtf8", WithSheetName("a\xc0\xaf"), "UTF-8"},
      {"Utf16", utf16, "syntax error"},
      {"DeeplyNestedArrays", Repeated("[", 200000) + Repeated("]", 200000),
       "an object was expected"},
      {"DeeplyNestedObjects", Repeated("{\"a\":", 100000), "syntax error"},
      {"HugeAndUnfinished",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"code\": \"" +
           Repeated("Sub X()\\n", 500000),
       "syntax error"},
      {"NumberTooLarge",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"cells\": {\"A1\": 1e999}}]}",
       "number overflow"},
      {"NotAWorkbookFile", "{\"format\": \"something else\", \"version\": 1}",
       "not a corvane-workbook file"},
      {"ForbiddenSheetName", WithSheetName("a/b"), "invalid sheet name"},
      {"CellBeyondTheGrid",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"cells\": {\"IW1\": 1}}]}",
       "not a cell address"},
      // A hundred sheets, each claiming the whole ".xls" grid as formatted, in 8 KB.
      {"HundredSheetsClaimingTheWholeGrid",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [" +
           [] {
             std::string sheets;
             for (int i = 1; i <= 100; ++i)
               sheets += std::string(i > 1 ? ", " : "") + "{\"name\": \"Sheet" + std::to_string(i) +
                         "\", \"formats\": [\"A1:IV65536\"]}";
             return sheets;
           }() +
           "]}",
       "it claims more than one file may: the formatting comes to more than 1048576 row "
       "records"},
      {"CaseDuplicateCellAddresses",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"cells\": {\"b7\": \"kept?\", \"B7\": 1}}]}",
       "the cell addresses \"B7\" and \"b7\" name the same cell"},
      // The parser would keep the second of two equal keys and drop the first's value.
      {"ExactDuplicateCellAddresses",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"cells\": {\"A1\": 1, \"A1\": 2}}]}",
       "the key \"A1\" is given twice at sheets[0].cells.A1"},
      {"TwoSheetArrays",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\", "
       "\"cells\": {\"A1\": 1}}], \"sheets\": [{\"name\": \"T\"}]}",
       "the key \"sheets\" is given twice at sheets"},
      {"DuplicateKeyDeepInside",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": \"S\"}, "
       "{\"name\": \"T\", \"pageSetup\": {\"leftHeaderPicture\": \"\", \"leftHeaderPicture\": "
       "\"x\"}}]}",
       "the key \"leftHeaderPicture\" is given twice at sheets[1].pageSetup.leftHeaderPicture"},
      {"SheetNameOf32Letters",
       "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [{\"name\": "
       "\"\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
       "\u00fc\u00fc"
       "\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc\u00fc"
       "\u00fc\"}]}",
       "invalid sheet name"},
  };
}

// Spaces, an en dash and letters beyond ASCII.
constexpr const char* kDamagedName = "Beschädigt – Übersicht 2024.xls";

class DamagedWorkbook : public testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedWorkbook, OpenFailsWith1004NamingTheFileAndTheFileStaysAsItWas) {
  const DamagedFile& damaged = GetParam();
  const test_support::TempFolder folder = BookFolder();
  folder.Write(kDamagedName, damaged.content);
  const test_support::FolderSnapshot before = test_support::Snapshot(folder.root());

  sim::Excel excel;
  try {
    excel.OpenWorkbook(folder.Native(kDamagedName).string());
    ADD_FAILURE() << "the damaged file opened";
  } catch (const host::AutomationError& refused) {
    EXPECT_EQ(refused.Number(), 1004);
    EXPECT_NE(refused.Description().find(folder.Native(kDamagedName).string()), std::string::npos)
        << refused.Description();
    EXPECT_NE(refused.Description().find(damaged.says), std::string::npos) << refused.Description();
  }
  EXPECT_TRUE(excel.OpenWorkbookNames().empty());
  EXPECT_TRUE(test_support::Differences(before, test_support::Snapshot(folder.root())).empty());
}

TEST_P(DamagedWorkbook, TheCommandExitsWithTwoNamingTheFileAndChangesNothing) {
  const DamagedFile& damaged = GetParam();
  test_support::ProgramFolder folder;
  std::ofstream(folder.Book(kDamagedName), std::ios::binary) << damaged.content;
  const test_support::FolderSnapshot before = test_support::Snapshot(folder.Book());

  const test_support::ProgramResult result = folder.Run(
      {"reduce", "--yes", "--remove-excess-formatting", "--clean-code-modules", kDamagedName});
  EXPECT_EQ(result.exit_status, 2) << result.err;
  EXPECT_NE(
      result.err.find("cannot open " + fs::weakly_canonical(folder.Book(kDamagedName)).string()),
      std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find(damaged.says), std::string::npos) << result.err;
  EXPECT_TRUE(test_support::Differences(before, test_support::Snapshot(folder.Book())).empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedWorkbook, testing::ValuesIn(DamagedFiles()),
                         testing::PrintToStringParamName());

struct OddPlace {
  const char* label;
  std::string folder;
  std::string file_name;
  std::size_t workbook = 0;  // of SweepWorkbooks(): the ledger, which asks for backups
};

void PrintTo(const OddPlace& value, std::ostream* out) {
  *out << value.label;
}

std::vector<OddPlace> OddPlaces() {
  return {
      {"Spaces", "My Documents  with  spaces", "Budget for next year.xls"},
      {"LettersBeyondAscii", "Données für Ελλάδα", "Übersicht – 日本語.xls"},
      {"PunctuationExcelAllows", "v1.2 (final) & more", "O'Brien's #1 [draft].xls"},
      // Linux file names are bytes: one written in Latin-1 is not UTF-8.
      {"NameNotUtf8", "Archiv", "Caf\xe9 Latin-1.xls"},
      // The longest names whose backup ("Backup of NAME.xlk") still fits in the 255 bytes a
      // Linux folder allows a name.
      {"VeryLongName", "folder", std::string(241, 'L') + ".xls"},
      {"VeryLongNameOfLettersBeyondAscii", "folder", Repeated("ü", 120) + ".xls"},
      // The longest name of all, for a workbook without backups.
      {"LongestName", "folder", std::string(251, 'L') + ".xls", 2},
  };
}

class OddPlaceTest : public testing::TestWithParam<OddPlace> {};

TEST_P(OddPlaceTest, TheWorkbookIsReducedAndNothingElseChanges) {
  const OddPlace& place = GetParam();
  SweepWorkbook workbook = SweepWorkbooks()[place.workbook];
  workbook.file_name = place.file_name;
  RunSetup setup;
  setup.book_folder = place.folder;
  const SweepRun run = RunOnce(workbook, {true, true}, setup);

  ASSERT_EQ(run.outcome.messages.size(), 1u);
  EXPECT_EQ(run.outcome.messages.front().text.rfind(place.file_name + "\nFinished", 0), 0u)
      << run.outcome.messages.front().text;
  const sim::WorkbookModel original =
      sim::ParseWorkbookJson(Data(workbook.data_file), sim::LimitsForFileName(place.file_name));
  for (const std::string& breach : SafetyBreaches(workbook, original, run)) ADD_FAILURE() << breach;
}

TEST_P(OddPlaceTest, TheCommandReducesTheWorkbook) {
  const OddPlace& place = GetParam();
  const SweepWorkbook& workbook = SweepWorkbooks()[place.workbook];
  test_support::ProgramFolder folder;
  fs::create_directories(folder.Book(place.folder));
  const fs::path file = folder.Book(place.folder) / place.file_name;
  std::ofstream(file, std::ios::binary) << Data(workbook.data_file);

  const test_support::ProgramResult result =
      folder.Run({"reduce", "--yes", "--remove-excess-formatting", "--clean-code-modules",
                  (fs::path(place.folder) / place.file_name).string()});
  EXPECT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_NE(result.out.find(place.file_name + "\nFinished"), std::string::npos) << result.out;
  const sim::WorkbookModel original =
      sim::ParseWorkbookJson(Data(workbook.data_file), sim::LimitsForFileName(place.file_name));
  const sim::WorkbookModel reduced = sim::ReadWorkbookFile(file.string());
  EXPECT_TRUE(Lost(original, reduced).empty());
  for (const sim::ModuleModel& module : reduced.modules) EXPECT_EQ(module.compiled_bytes, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, OddPlaceTest, testing::ValuesIn(OddPlaces()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
