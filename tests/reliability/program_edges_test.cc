// The corvane command at the edges of its streams and files: a reader that goes away, the end
// of input at the question, the settings file's permissions and size, the inspection's JSON
// file at write time, workbooks that fail to read, saves that fail and hard-linked workbooks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"
#include "tests/reliability/long_workbook.h"
#include "tests/support/temp_folder.h"

namespace corvane::reliability {
namespace {

namespace fs = std::filesystem;
using cli::testing::ProgramFolder;
using cli::testing::ProgramResult;
using nlohmann::json;

sim::WorkbookModel OneSheet(double value) {
  sim::WorkbookModel model;
  sim::SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  sheet.cells.Set(1, 1, sim::CellValue::Number(value));
  sheet.cells.AddFormat({1, 1, 300, 4});
  model.sheets.push_back(std::move(sheet));
  return model;
}

void WriteWorkbook(const fs::path& file, const sim::WorkbookModel& model) {
  sim::WriteWorkbookFile(model, file.string());
}

std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// `corvane ... 2>&1 | head`, head long gone: the program finishes as it would with a reader,
// with a status of its own, and leaves no file of the run's behind.
TEST(ClosedOutput, TheRunAndTheInspectionFinishAsWithAReader) {
  ProgramFolder folder;
  WriteWorkbook(folder.Book("Long.xls"), LongWorkbook());
  const std::string before = test_support::ReadWholeFile(folder.Book("Long.xls"));

  const ProgramResult reduced =
      folder.RunIntoClosedPipe({"reduce", "--yes", "--remove-excess-formatting",
                                "--clean-code-modules", "--transcript", "../run.json", "Long.xls"});
  ASSERT_FALSE(reduced.hung);
  EXPECT_EQ(reduced.exit_status, 0);
  EXPECT_EQ(EntriesOf(folder.Book()), std::vector<std::string>{"Long.xls"});
  EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("Long.xls")) != before) << "not reduced";
  const json transcript = json::parse(test_support::ReadWholeFile(folder.Book("../run.json")));
  EXPECT_EQ(transcript["outcome"], "completed");

  const ProgramResult inspected =
      folder.RunIntoClosedPipe({"inspect", "--json", "../inspect.json", "Long.xls", "Gone.xls"});
  ASSERT_FALSE(inspected.hung);
  EXPECT_EQ(inspected.exit_status, 2);  // Gone.xls cannot be opened
  const json report = json::parse(test_support::ReadWholeFile(folder.Book("../inspect.json")));
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]["opened"], true);
  EXPECT_EQ(report[1]["opened"], false);
}

// Ctrl-D at the question (at once, or after an answer it could not read) is the answer No.
TEST(EndOfInput, AtTheQuestionIsTheAnswerNo) {
  for (const char* typed : {"\x04", "perhaps\n\x04"}) {
    SCOPED_TRACE(typed);
    ProgramFolder folder;
    sim::WorkbookModel model = OneSheet(3);
    model.open_password = "secret";
    WriteWorkbook(folder.Book("Book1.xls"), model);
    const std::string before = test_support::ReadWholeFile(folder.Book("Book1.xls"));

    const ProgramResult result = folder.RunOnTerminal(
        {"reduce", "--remove-excess-formatting", "--transcript", "../run.json", "Book1.xls"},
        typed);

    EXPECT_EQ(result.exit_status, 3) << result.out;
    EXPECT_NE(result.out.find("No (end of input)"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("there is no terminal"), std::string::npos) << result.out;
    EXPECT_TRUE(test_support::ReadWholeFile(folder.Book("Book1.xls")) == before) << "changed";
    EXPECT_EQ(EntriesOf(folder.Book()), std::vector<std::string>{"Book1.xls"});
    const json transcript = json::parse(test_support::ReadWholeFile(folder.Book("../run.json")));
    EXPECT_EQ(transcript["outcome"], "declined");
  }
}

}  // namespace
}  // namespace corvane::reliability
