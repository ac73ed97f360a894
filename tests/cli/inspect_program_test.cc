// corvane inspect as a person runs it: its summary lines, its JSON, its exit statuses, and that
// it leaves every workbook of the fixtures, its folder and the settings file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/cli/program_runner.h"

namespace corvane::cli {
namespace {

using test_support::FolderTree;
using test_support::ProgramFolder;
using test_support::ProgramResult;
using test_support::ReadFile;

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<fs::path> FixtureWorkbooks() {
  std::vector<fs::path> files = {CORVANE_SAMPLE};
  for (const char* folder : {"data", "corpus/workbook"})
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(CORVANE_RELIABILITY) / folder))
      if (entry.path().extension() != ".txt" && entry.path().extension() != ".frx")
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Sound workbooks are inspected (0, or 3 where the run would refuse) and damaged ones cannot be
// opened (2); either way the folder, the settings and the file stay as they were.
TEST(InspectProgramTest, LeavesEveryFixtureItsFolderAndTheSettingsAlone) {
  const std::vector<fs::path> fixtures = FixtureWorkbooks();
  ASSERT_GT(fixtures.size(), 30u);
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.string());
    ProgramFolder folder;
    fs::copy_file(fixture, folder.Book("Book.xls"));
    std::ofstream(folder.Book("Module1.txt")) << "the user's notes";
    const auto before = FolderTree(folder.Book());
    const fs::path report = folder.Book("../inspect.json");

    const ProgramResult result = folder.Run({"inspect", "--json", report.string(), "Book.xls"});
    EXPECT_EQ(FolderTree(folder.Book()), before);
    EXPECT_EQ(FolderTree(folder.Book("../config")), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Lines(result.out), 1u) << result.out;
    EXPECT_EQ(result.out.rfind("Book.xls: ", 0), 0u) << result.out;
    const json reports = json::parse(ReadFile(report));
    ASSERT_EQ(reports.size(), 1u);
    const bool opened = reports[0]["opened"];
    if (opened) {
      EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 3) << result.exit_status;
      EXPECT_EQ(result.exit_status == 3, reports[0]["checks"]["outcome"] == "refused");
      EXPECT_TRUE(reports[0]["complete"].get<bool>());
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(result.exit_status, 2);
      EXPECT_NE(result.err.find("corvane: cannot open Book.xls: "), std::string::npos)
          << result.err;
    }
  }
}

// The sample as the README shows it: one summary line, and the JSON with every part.
TEST(InspectProgramTest, SummaryLineAndJsonOfTheSample) {
  ProgramFolder folder;
  fs::copy_file(CORVANE_SAMPLE, folder.Book("Bloated.xls"));
  std::ofstream(folder.Book("Module1.txt")) << "the user's notes";
  const ProgramResult result = folder.Run({"inspect", "--json=out.json", "Bloated.xls"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Bloated.xls: 254915 bytes; the run would go ahead; sheets 2, worksheets 2, rows to "
            "clear 8877 on 2; names 42: kept 2, dropped 40 with #REF! (OldRange1, OldRange10, "
            "OldRange11, OldRange12, "
            "OldRange13, ...); code: standard 1, class 1, form 0, document 3, a scratch folder "
            "for Module1\n");

  const json report = json::parse(ReadFile(folder.Book("out.json")))[0];
  EXPECT_EQ(report["workbook"], "Bloated.xls");
  EXPECT_EQ(report["file"], folder.Book("Bloated.xls").lexically_normal().string());
  EXPECT_EQ(report["bytes"], 254915);
  EXPECT_EQ(report["checks"]["outcome"], "proceeds");
  EXPECT_EQ(report["checks"]["vbaProject"], "readable");
  EXPECT_EQ(report["checks"]["sizeLine"], "Bloated.xls......FileSize ... 248.9404296875  Kb");
  const json& data = report["sheets"][0];
  EXPECT_EQ(data["name"], "Data");
  EXPECT_EQ(data["kind"], "worksheet");
  EXPECT_EQ(data["visibility"], "visible");
  EXPECT_EQ(data["formatting"]["dataEndRow"], 121);
  EXPECT_EQ(data["formatting"]["lastCellRow"], 6000);
  EXPECT_EQ(data["formatting"]["clearFromRow"], 121);
  EXPECT_EQ(data["formatting"]["rowsToClear"], 5880);
  EXPECT_EQ(report["names"]["refErrors"], 40);
  EXPECT_EQ(report["names"]["kept"], 2);
  EXPECT_EQ(report["names"]["dropped"], 40);
  EXPECT_EQ(report["components"]["scratchFolderFor"], json::array({"Module1"}));
}

TEST(InspectProgramTest, ExitStatuses) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_status;
    std::size_t summary_lines;
    const char* err;  // the start of standard error's text, "" for none
  } cases[] = {
      {"every workbook goes ahead", {"inspect", "Plain.xls", "Ledger.xls"}, 0, 2, ""},
      {"one would be refused", {"inspect", "Plain.xls", "Picture.xls"}, 3, 2, ""},
      {"one cannot be opened, the other is still inspected",
       {"inspect", "Missing.xls", "Picture.xls"},
       2,
       2,
       "corvane: cannot open Missing.xls: "},
      {"a name the host cannot take", {"inspect", "a\\b.xls"}, 2, 1, "corvane: cannot open a\\b"},
      {"no workbook", {"inspect"}, 2, 0, "corvane: inspect needs at least one WORKBOOK"},
      {"unknown option", {"inspect", "--yes", "Plain.xls"}, 2, 0, "corvane: unknown option"},
      {"JSON given twice",
       {"inspect", "--json=a", "--json=b", "Plain.xls"},
       2,
       0,
       "corvane: --json is given twice"},
      {"JSON into a folder",
       {"inspect", "--json", ".", "Plain.xls"},
       2,
       0,
       "corvane: cannot write the JSON file"},
      {"JSON over the workbook",
       {"inspect", "--json", "Plain.xls", "Plain.xls"},
       2,
       0,
       "corvane: the JSON file"},
      {"VBA project access not trusted",
       {"inspect", "--vba-access=untrusted", "Plain.xls"},
       3,
       1,
       ""},
      // The run would ask, and would go ahead after a Yes.
      {"no printer", {"inspect", "--printer=none", "Plain.xls"}, 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    for (const char* name : {"Plain", "Ledger", "Picture"}) {
      std::string lower = name;
      lower[0] = static_cast<char>(std::tolower(lower[0]));
      fs::copy_file(fs::path(CORVANE_RELIABILITY) / "data" / (lower + ".xls"),
                    folder.Book(std::string(name) + ".xls"));
    }
    const auto before = FolderTree(folder.Book());
    const ProgramResult result = folder.Run(c.args);
    EXPECT_EQ(result.exit_status, c.exit_status) << result.out << result.err;
    EXPECT_EQ(Lines(result.out), c.summary_lines) << result.out;
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << result.err;
    if (c.err[0] == '\0') {
      EXPECT_EQ(result.err, "");
    }
    EXPECT_EQ(FolderTree(folder.Book()), before);
  }
}

TEST(InspectProgramTest, HelpGoesToStandardOutput) {
  ProgramFolder folder;
  const ProgramResult result = folder.Run({"inspect", "--help"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out.rfind("Usage: corvane inspect [OPTIONS] WORKBOOK...", 0), 0u) << result.out;
}

}  // namespace
}  // namespace corvane::cli
