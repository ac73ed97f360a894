// corvane reduce's check after the run: a save that goes wrong is found and the original put
// back byte for byte; a run that goes right passes; the summary's figures; progress on a
// terminal and off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "sim/ooxml/zip_archive.h"
#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"

namespace corvane::cli {
namespace {

using test_support::ProgramFolder;
using test_support::ProgramResult;
using test_support::ReadFile;

namespace fs = std::filesystem;

// The real sample with its hidden sheet shown: a package with values, formulas, names, code
// modules and carried parts that the run reduces without changing anything it must keep.
std::string SampleWithEverySheetVisible() {
  std::vector<sim::ooxml::ZipEntry> entries = sim::ooxml::ReadZip(ReadFile(CORVANE_REAL_SAMPLE));
  for (sim::ooxml::ZipEntry& entry : entries) {
    if (entry.name != "xl/workbook.xml") continue;
    std::string xml = *entry.data;
    const std::size_t hidden = xml.find(" state=\"hidden\"");
    if (hidden != std::string::npos) xml.erase(hidden, 15);
    entry.data = std::make_shared<const std::string>(std::move(xml));
  }
  return sim::ooxml::WriteZip(entries);
}

void Write(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

TEST(CheckedReductionTest, ASaveThatGoesWrongIsFoundAndTheOriginalPutBack) {
  const std::string original = SampleWithEverySheetVisible();
  struct Case {
    const char* fault;
    const char* said;
  } cases[] = {
      {"value", "cell Data!"},
      {"formula", "holds the formula "},
      {"sheet-state", "'Archive' is hidden; it was visible"},
      {"name", "the name Revenue (=Data!$E$2:$E$120) went"},
      {"module-source", "the source of the module Module1 changed"},
      {"carried-part", "the part xl/styles.xml changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ProgramFolder folder;
    Write(folder.Book("Book.xlsm"), original);
    const ProgramResult result =
        folder.Run({"reduce", "--all", "--yes", "--keep-original", "--report", "r.jsonl",
                    "--inject-save-fault", c.fault, "Book.xlsm"});
    EXPECT_EQ(result.exit_status, 1) << result.err;
    EXPECT_NE(result.err.find("the original is back in place"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    EXPECT_TRUE(ReadFile(folder.Book("Book.xlsm")) == original);
    // Nothing else is left beside it: no copy of the original, no temporary file.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Book()))
      left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Book.xlsm", "r.jsonl"}));
    const nlohmann::json report = nlohmann::json::parse(ReadFile(folder.Book("r.jsonl")));
    EXPECT_EQ(report["outcome"], "failed");
    EXPECT_EQ(report["check"], "failed, original restored");
    EXPECT_EQ(report["bytesAfter"], original.size());
    EXPECT_FALSE(report["differences"].empty());
  }
}

TEST(CheckedReductionTest, ARunThatGoesRightPassesWithTheFiguresTheFilesShow) {
  const std::string original = SampleWithEverySheetVisible();
  ProgramFolder folder;
  Write(folder.Book("Book.xlsm"), original);
  const ProgramResult result =
      folder.Run({"reduce", "--all", "--yes", "--keep-original", "--report", "r.jsonl",
                  "--transcript", "t.json", "Book.xlsm"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(ReadFile(folder.Book("Book (before Corvane).xlsm")) == original);
  const std::string reduced = ReadFile(folder.Book("Book.xlsm"));
  EXPECT_LT(reduced.size(), original.size());

  const sim::WorkbookModel before =
      sim::ReadWorkbookFile(folder.Book("Book (before Corvane).xlsm"));
  const sim::WorkbookModel after = sim::ReadWorkbookFile(folder.Book("Book.xlsm"));
  int64_t ref_names = 0, compiled_before = 0, compiled_after = 0;
  for (const sim::NameModel& name : before.names)
    ref_names += name.refers_to.find("#REF!") != std::string::npos;
  for (const sim::ModuleModel& module : before.modules) compiled_before += module.compiled_bytes;
  for (const sim::ModuleModel& module : after.modules) compiled_after += module.compiled_bytes;

  const nlohmann::json report = nlohmann::json::parse(ReadFile(folder.Book("r.jsonl")));
  EXPECT_EQ(report["outcome"], "completed");
  EXPECT_EQ(report["check"], "passed");
  EXPECT_EQ(report["bytesBefore"], original.size());
  EXPECT_EQ(report["bytesAfter"], reduced.size());
  EXPECT_EQ(report["removed"]["refNamesDropped"], ref_names);
  EXPECT_GT(ref_names, 0);
  EXPECT_EQ(report["removed"]["namesKept"], after.names.size());
  EXPECT_EQ(report["removed"]["compiledBytesDropped"], compiled_before - compiled_after);
  EXPECT_GT(report["removed"]["rowsCleared"], 0);
  EXPECT_EQ(report["keptOriginal"],
            fs::weakly_canonical(folder.Book("Book (before Corvane).xlsm")).string());
  // The transcript and the summary line carry the same figures.
  const nlohmann::json transcript = nlohmann::json::parse(ReadFile(folder.Book("t.json")));
  EXPECT_EQ(transcript["summary"]["removed"], report["removed"]);
  EXPECT_NE(result.out.find("Book.xlsm: "), std::string::npos);
  EXPECT_NE(result.out.find("#REF! names dropped " + std::to_string(ref_names) + "; names kept " +
                            std::to_string(after.names.size())),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("; check passed"), std::string::npos) << result.out;
}

// A workbook of many names, each deleted with a status text of its own.
void WriteManyNames(const fs::path& file, int names) {
  sim::WorkbookModel model;
  sim::SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  sheet.cells.Set(1, 1, sim::CellValue::Number(1));
  model.sheets.push_back(std::move(sheet));
  for (int i = 1; i <= names; ++i)
    model.names.push_back({"Gone" + std::to_string(i), "=#REF!$A$1"});
  sim::WriteWorkbookFile(model, file.string());
}

TEST(CheckedReductionTest, ProgressIsOneLineInPlaceOnATerminalAndLinesElsewhere) {
  constexpr int kNames = 3000;
  ProgramFolder folder;
  WriteManyNames(folder.Book("Names.xls"), kNames);
  const ProgramResult on_terminal = folder.RunOnTerminal({"reduce", "--yes", "Names.xls"}, "");
  ASSERT_EQ(on_terminal.exit_status, 0) << on_terminal.out.substr(0, 2000);
  const auto lines = std::count(on_terminal.out.begin(), on_terminal.out.end(), '\n');
  EXPECT_LT(lines, 40) << on_terminal.out.substr(0, 2000);
  EXPECT_NE(on_terminal.out.find("\rDeleting names: name 1 of 3,000 (Gone1)"), std::string::npos);
  EXPECT_NE(on_terminal.out.find("; check passed"), std::string::npos);

  ProgramFolder piped;
  WriteManyNames(piped.Book("Names.xls"), 3);
  const ProgramResult off_terminal = piped.Run({"reduce", "--yes", "Names.xls"});
  ASSERT_EQ(off_terminal.exit_status, 0) << off_terminal.err;
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(off_terminal.err.find("Deleting all the names in the workbook...Gone" +
                                    std::to_string(i) + "\n"),
              std::string::npos)
        << off_terminal.err;
  EXPECT_EQ(off_terminal.err.find('\r'), std::string::npos);
  const ProgramResult quiet = piped.Run({"reduce", "--yes", "--quiet", "Names.xls"});
  EXPECT_EQ(quiet.exit_status, 0);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
}  // namespace corvane::cli

namespace corvane::cli {
namespace {

// Every file below folder with its content.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) contents[entry.path().string()] = ReadFile(entry.path());
  return contents;
}

TEST(BatchReductionTest, AFolderOfRealWorkbooksIsReducedAndCheckedOrLeftAsItWas) {
  ProgramFolder folder;
  const fs::path books = folder.Book("corpus");
  fs::copy(CORVANE_CORPUS, books, fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(books))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(books / "README.md");
  fs::remove(books / "SOURCES.tsv");
  const std::map<std::string, std::string> before = Contents(books);

  const ProgramResult result = folder.Run(
      {"reduce", "--all", "--yes", "--recurse", "--jobs", "4", "--report", "r.jsonl", "corpus"}, "",
      std::chrono::seconds(600));
  ASSERT_FALSE(result.hung);
  EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1 || result.exit_status == 3)
      << result.exit_status << result.err;

  std::istringstream lines(ReadFile(folder.Book("r.jsonl")));
  std::size_t reported = 0;
  for (std::string line; std::getline(lines, line);) {
    ++reported;
    const nlohmann::json report = nlohmann::json::parse(line);
    const std::string file = report["workbook"];
    SCOPED_TRACE(file);
    ASSERT_TRUE(before.contains(file));
    const std::string now = ReadFile(file);
    EXPECT_EQ(report["bytesAfter"], now.size());
    EXPECT_EQ(report["bytesBefore"], before.at(file).size());
    const std::string check = report["check"];
    if (report["outcome"] == "completed") {
      EXPECT_TRUE(check == "passed" || check == "not needed, the file is unchanged") << check;
      // What the report says was removed is what the two files show.
      if (check == "passed") {
        const sim::WorkbookModel after = sim::ReadWorkbookFile(file);
        EXPECT_EQ(report["removed"]["namesKept"], after.names.size());
      }
    } else {
      EXPECT_TRUE(now == before.at(file)) << report["outcome"] << " " << check;
    }
  }
  EXPECT_EQ(reported, before.size());
  // Nothing but the workbooks is left in the folders.
  std::size_t files_now = 0;
  for (const auto& entry : fs::recursive_directory_iterator(books))
    files_now += entry.is_regular_file();
  EXPECT_EQ(files_now, before.size());
  EXPECT_NE(result.out.find(std::to_string(before.size()) + " workbooks: "), std::string::npos)
      << result.out;

  // Never two workbooks of one folder at once: in each folder, the progress lines of one
  // workbook end before those of the next begin. (A name two folders share is left out.)
  std::map<std::string, std::string> folder_of;
  std::set<std::string> shared;
  for (const auto& [file, content] : before) {
    const std::string leaf = fs::path(file).filename().string();
    if (folder_of.contains(leaf)) shared.insert(leaf);
    folder_of[leaf] = fs::path(file).parent_path().string();
  }
  std::map<std::string, std::string> current;  // folder -> the workbook its lines are of
  std::set<std::string> finished;
  std::istringstream progress(result.err);
  for (std::string line; std::getline(progress, line);) {
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    const std::string leaf = line.substr(0, colon);
    if (!folder_of.contains(leaf) || shared.contains(leaf)) continue;
    std::string& now_in_folder = current[folder_of[leaf]];
    if (now_in_folder == leaf) continue;
    EXPECT_FALSE(finished.contains(leaf)) << leaf << " ran again after another of its folder";
    if (!now_in_folder.empty()) finished.insert(now_in_folder);
    now_in_folder = leaf;
  }
}

}  // namespace
}  // namespace corvane::cli
