// The corvane program as a person runs it: its exit statuses, its output and its transcript.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/variant.h"
#include "sim/workbook_file.h"
#include "tests/cli/program_runner.h"

namespace corvane::cli {
namespace {

using test_support::FolderTree;
using test_support::ProgramFolder;
using test_support::ProgramResult;
using test_support::ReadFile;

namespace fs = std::filesystem;
using nlohmann::json;

// A small saved workbook, changed by the caller to bring about a check's answer.
sim::WorkbookModel SmallWorkbook() {
  sim::WorkbookModel model;
  sim::SheetModel sheet;
  sheet.name = "Data";
  sheet.code_name = "Sheet1";
  sheet.cells.Set(1, 1, sim::CellValue::Number(1));
  model.sheets.push_back(std::move(sheet));
  return model;
}

json ReadTranscript(const fs::path& file) {
  return json::parse(ReadFile(file));
}

TEST(CorvaneProgramTest, BadUsageExitsWithTwoAndTheReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{}, "a command is needed"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"reduce", "--bogus"}, "unknown option '--bogus'"},
      {{"reduce", "--yes", "--no"}, "--yes and --no exclude each other"},
      {{"reduce", "--yes=1"}, "--yes takes no value"},
      {{"reduce", "--calculation", "sometimes"}, "--calculation must be manual or automatic"},
      {{"reduce", "--calculation"}, "--calculation needs a value"},
      {{"reduce", "--reference-style=R1"}, "--reference-style must be a1 or r1c1"},
      {{"reduce", "--decimal-separator", ",,"}, "--decimal-separator must be one character"},
      {{"reduce", "--decimal-separator="}, "--decimal-separator must be one character"},
      {{"reduce", "--inject-failure", "0"}, "N must be a whole number of 1 or more"},
      {{"reduce", "--inject-failure", "x"}, "N must be a whole number of 1 or more"},
      {{"reduce", "--inject-failure", "3:0"}, "NUMBER must be a non-zero"},
      {{"reduce", "--inject-failure", "3:many"}, "NUMBER must be a non-zero"},
      {{"reduce", "--inject-failure=2", "--inject-failure=3"}, "--inject-failure is given twice"},
      {{"reduce", "--transcript"}, "--transcript needs a value"},
      {{"reduce", "--excel-language", "fr"}, "--excel-language must be en or de"},
      {{"reduce", "--excel-language=de", "--excel-language=en"}, "--excel-language is given twice"},
      {{"reduce", "--vba-access", "off"}, "--vba-access must be trusted or untrusted"},
      {{"reduce", "--jobs", "0"}, "--jobs must be a whole number from 1 to 64"},
      {{"reduce", "--inject-save-fault", "colour"}, "--inject-save-fault must be value"},
      {{"reduce", "--keep-original", "--no-check"}, "--keep-original and --no-check exclude"},
      {{"reduce", "--hidden"}, "--hidden needs one WORKBOOK"},
      {{"reduce", "--unsaved"}, "--unsaved needs one WORKBOOK"},
      {{"reduce", "--printer", "off"}, "--printer must be installed or none"},
      {{"reduce", "--web-folder", "C:/x=https://a"}, "--web-folder must be URL=FOLDER"},
      {{"reduce", "--sync-mount", "https://a/"}, "--sync-mount must be URL=FOLDER"},
      {{"reduce", "missing.xls"}, "book/missing.xls: '"},
      {{"reduce", "a\\b.xls"}, "a file name with a backslash cannot be used here"},
      {{"reduce", "--calculation", "manual"}, "cannot apply --calculation"},
      {{"reduce", "--transcript", "no/such/folder/t.json"}, "cannot write the transcript"},
      {{"sample"}, "sample needs exactly one PATH"},
      {{"sample", "a.xls", "b.xls"}, "sample needs exactly one PATH"},
      {{"--help", "reduce"}, "--help takes no arguments"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    ProgramFolder folder;
    const ProgramResult result = folder.Run(c.args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_EQ(result.err.rfind("corvane: ", 0), 0u) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(folder.SettingsFile()));  // nothing connected, nothing changed
    EXPECT_TRUE(fs::is_empty(folder.Book()));
  }
}

TEST(CorvaneProgramTest, WorkbookThatCannotBeOpenedExitsWithTwoAndLeavesItAlone) {
  struct Case {
    const char* name;
    const char* content;
    std::vector<std::string> extra;
  } cases[] = {
      {"not a workbook", "hello", {}},
      {"truncated", "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [", {}},
      {"foreign", "{\"format\": \"spreadsheet\", \"version\": 1}", {}},
      {"not a workbook, opened unsaved", "hello", {"--unsaved"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    std::ofstream(folder.Book("Broken.xls")) << c.content;
    std::vector<std::string> args = {"reduce", "--yes", "Broken.xls"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ProgramResult result = folder.Run(args);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_NE(result.err.find("cannot open " +
                              fs::weakly_canonical(folder.Book("Broken.xls")).string() + ": "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadFile(folder.Book("Broken.xls")), c.content);
    EXPECT_FALSE(fs::exists(folder.SettingsFile()));
  }
}

TEST(CorvaneProgramTest, HelpGoesToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    const char* start;
  } cases[] = {
      {{"--help"}, "Usage: corvane COMMAND"},
      {{"reduce", "--help"}, "Usage: corvane reduce [OPTIONS] [PATH...]"},
      {{"reduce", "--yes", "--help"}, "Usage: corvane reduce [OPTIONS] [PATH...]"},
      {{"--version"}, "corvane 1."},
      {{"reduce", "--version"}, "corvane 1."},
      {{"sample", "--help"}, "Usage: corvane sample [--force] PATH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    ProgramFolder folder;
    const ProgramResult result = folder.Run(c.args);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out.rfind(c.start, 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
  }
  // The substitute Excel's installation settings are listed with their values.
  ProgramFolder folder;
  const std::string help = folder.Run({"reduce", "--help"}).out;
  EXPECT_NE(help.find("--excel-language en|de"), std::string::npos) << help;
  EXPECT_NE(help.find("--vba-access trusted|untrusted"), std::string::npos) << help;
}

// The whole main job on the bundled kind of workbook: sample, then a run with both options.
TEST(CorvaneProgramTest, CompletedRunShrinksTheSampleAndReportsIt) {
  ProgramFolder folder;
  ASSERT_EQ(folder.Run({"sample", "Bloated.xls"}).exit_status, 0);
  const auto before = fs::file_size(folder.Book("Bloated.xls"));

  const ProgramResult result =
      folder.Run({"reduce", "--remove-excess-formatting", "--clean-code-modules", "--calculation",
                  "manual", "--reference-style", "r1c1", "--decimal-separator", ",", "--transcript",
                  "../run.json", "Bloated.xls"});

  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto after = fs::file_size(folder.Book("Bloated.xls"));
  EXPECT_LT(after, before / 2);
  // The run's temporary files are gone; the reduced workbook opens again.
  EXPECT_EQ(FolderTree(folder.Book()).size(), 1u);
  EXPECT_NO_THROW(sim::ReadWorkbookFile(folder.Book("Bloated.xls").string()));

  const json transcript = ReadTranscript(folder.Book("../run.json"));
  EXPECT_EQ(transcript["outcome"], "completed");
  const std::string report = "Bloated.xls\nFinished reducing of File size from " +
                             std::to_string(static_cast<int>(std::nearbyint(before / 1024.0))) +
                             " kb to the extent....";
  ASSERT_EQ(transcript["messages"].size(), 1u);
  EXPECT_EQ(transcript["messages"][0]["text"].get<std::string>().rfind(report, 0), 0u);
  EXPECT_EQ(transcript["messages"][0]["buttons"], "ok");
  EXPECT_EQ(transcript["messages"][0]["answer"], "ok");
  EXPECT_EQ(result.out.rfind(report, 0), 0u) << result.out;

  const json& status_bar = transcript["statusBar"];
  ASSERT_GE(status_bar.size(), 3u);
  EXPECT_EQ(status_bar.front(), "Worksheet usedrange reseting...Data");
  EXPECT_EQ(status_bar.back(), false);
  // Every text reached standard error, in order.
  std::string expected_err;
  for (const json& value : status_bar)
    if (value.is_string()) expected_err += value.get<std::string>() + "\n";
  EXPECT_EQ(result.err, expected_err);

  EXPECT_EQ(transcript["sizeLine"],
            "Bloated.xls......FileSize ... " + host::DoubleToText(before / 1024.0, ',') + "  Kb");
  EXPECT_EQ(transcript["dialogLoaded"], false);
  EXPECT_EQ(transcript["cancelEnabled"], false);
  EXPECT_EQ(transcript["settings"], json::parse(R"({"calculation": -4105, "screenUpdating": true,
      "displayAlerts": true, "enableEvents": true, "referenceStyle": 1})"));
  EXPECT_GT(transcript["hostCalls"].get<int64_t>(), 0);
  // The dialog was closed by the run, so it is not remembered as open.
  EXPECT_NE(ReadFile(folder.SettingsFile()).find("DisplayOnConnect=0"), std::string::npos);
}

// A German Excel words "No cells were found." in German; the rows below a worksheet of formulas
// only go all the same.
TEST(CorvaneProgramTest, AGermanExcelTrimsAWorksheetOfFormulasOnly) {
  ProgramFolder folder;
  sim::WorkbookModel model = SmallWorkbook();
  model.sheets[0].cells = {};
  for (int32_t row = 1; row <= 40; ++row)
    model.sheets[0].cells.Set(row, 2, sim::CellValue::Formula("=1+1"));
  model.sheets[0].cells.AddFormat({1, 1, 300, 2});
  sim::WriteWorkbookFile(model, folder.Book("Book1.xls").string());

  const ProgramResult result =
      folder.Run({"reduce", "--excel-language", "de", "--remove-excess-formatting", "Book1.xls"});

  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_NE(result.err.find("Resetting last Row... 300.... in  Data\n"), std::string::npos)
      << result.err;
  const sim::WorkbookModel reduced = sim::ReadWorkbookFile(folder.Book("Book1.xls").string());
  EXPECT_EQ(reduced.sheets[0].cells.LastFormattedRow(), 40);
  EXPECT_EQ(reduced.sheets[0].cells.CellCount(), 40u);
}

// The README's main job: the bundled sample shrinks noticeably with both options.
TEST(CorvaneProgramTest, BundledSampleShrinks) {
  ProgramFolder folder;
  fs::copy_file(CORVANE_SAMPLE, folder.Book("Bloated.xls"));
  const auto before = fs::file_size(folder.Book("Bloated.xls"));
  const ProgramResult result = folder.Run(
      {"reduce", "--remove-excess-formatting", "--clean-code-modules", "--yes", "Bloated.xls"});
  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  EXPECT_LT(fs::file_size(folder.Book("Bloated.xls")), before / 4);
  EXPECT_NE(result.out.find("Finished reducing of File size from "), std::string::npos);
}

TEST(CorvaneProgramTest, RefusedRunChangesNothingAndExitsWithThree) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    void (*prepare)(sim::WorkbookModel&);
    const char* message;
    bool size_line;
  } cases[] = {
      {"no workbook", {"--reference-style", "r1c1"}, nullptr, "No Workbook is open", false},
      {"hidden", {"--hidden"}, [](sim::WorkbookModel&) {}, "No Workbook is open", false},
      {"never saved",
       {"--unsaved"},
       [](sim::WorkbookModel&) {},
       "First save the workbook & then retry",
       false},
      {"project locked",
       {},
       [](sim::WorkbookModel& m) { m.protection = 1; },
       "To reduce filesize unloked your project first.",
       true},
      {"structure protected",
       {},
       [](sim::WorkbookModel& m) { m.protect_structure = true; },
       "To reduce filesize unprotect workbook first.",
       true},
      {"VBA project access not trusted",
       {"--vba-access", "untrusted", "--excel-language", "de"},
       [](sim::WorkbookModel&) {},
       "The VBA project of this workbook cannot be read, so it cannot be reduced. Allow it in "
       "File > Options > Trust Center > Trust Center Settings > Macro Settings > \"Trust access "
       "to the VBA project object model\", then retry.",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    std::vector<std::string> args = {"reduce", "--transcript", "../run.json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    if (c.prepare != nullptr) {
      args.insert(args.end(), {"--calculation", "manual"});
      sim::WorkbookModel model = SmallWorkbook();
      c.prepare(model);
      sim::WriteWorkbookFile(model, folder.Book("Book1.xls").string());
      args.push_back("Book1.xls");
    }
    const auto files_before = FolderTree(folder.Book());

    const ProgramResult result = folder.Run(args);

    EXPECT_EQ(result.exit_status, 3) << result.err;
    EXPECT_EQ(result.out, std::string(c.message) + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(FolderTree(folder.Book()), files_before);
    const json transcript = ReadTranscript(folder.Book("../run.json"));
    EXPECT_EQ(transcript["outcome"], "refused");
    ASSERT_EQ(transcript["messages"].size(), 1u);
    EXPECT_EQ(transcript["messages"][0]["text"], c.message);
    EXPECT_EQ(transcript["statusBar"], json::array());
    EXPECT_EQ(transcript["sizeLine"].is_string(), c.size_line);
    EXPECT_EQ(transcript["dialogLoaded"], true);
    EXPECT_EQ(transcript["cancelEnabled"], true);
    // Excel's settings stay as the user had them.
    if (c.prepare != nullptr) {
      EXPECT_EQ(transcript["settings"]["calculation"], -4135);
    } else {
      EXPECT_EQ(transcript["settings"]["referenceStyle"], -4150);
    }
    // Excel closed with the dialog open: the next start after Excel's start-up shows it.
    EXPECT_NE(ReadFile(folder.SettingsFile()).find("DisplayOnConnect=1"), std::string::npos);
  }
}

TEST(CorvaneProgramTest, PasswordQuestionAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::string typed;
    int exit_status;
    const char* outcome;
  } cases[] = {
      {"--no", {"--no"}, "", 3, "declined"},
      {"--yes", {"--yes"}, "", 0, "completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    sim::WorkbookModel model = SmallWorkbook();
    model.open_password = "secret";
    sim::WriteWorkbookFile(model, folder.Book("Book1.xls").string());
    const std::string bytes_before = ReadFile(folder.Book("Book1.xls"));
    std::vector<std::string> args = {"reduce",       "--reference-style", "r1c1",
                                     "--transcript", "../run.json",       "Book1.xls"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const ProgramResult result = folder.Run(args, c.typed);

    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    const json transcript = ReadTranscript(folder.Book("../run.json"));
    EXPECT_EQ(transcript["outcome"], c.outcome);
    ASSERT_GE(transcript["messages"].size(), 1u);
    EXPECT_EQ(transcript["messages"][0]["buttons"], "yesNo");
    EXPECT_EQ(transcript["messages"][0]["answer"], c.exit_status == 0 ? "yes" : "no");
    EXPECT_EQ(transcript["dialogLoaded"], false);
    EXPECT_EQ(transcript["settings"]["referenceStyle"], 1);  // the exit block ran either way
    if (c.exit_status == 3) {
      EXPECT_EQ(ReadFile(folder.Book("Book1.xls")), bytes_before);
      EXPECT_EQ(transcript["statusBar"], json::parse("[false]"));
    } else {
      EXPECT_EQ(sim::ReadWorkbookFile(folder.Book("Book1.xls").string()).open_password, "");
    }
  }
}

// Without a printer the page setup cannot be read: the run asks (nobody on a terminal to answer
// is the answer No), and No ends it with nothing changed and the dialog still open.
TEST(CorvaneProgramTest, PageSetupQuestionAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int exit_status;
    const char* outcome;
  } cases[] = {
      {"--no", {"--no"}, 3, "declined"},
      {"--yes", {"--yes"}, 0, "completed"},
      {"no answer and no terminal", {}, 3, "declined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    sim::WriteWorkbookFile(SmallWorkbook(), folder.Book("Book1.xls").string());
    const std::string bytes_before = ReadFile(folder.Book("Book1.xls"));
    std::vector<std::string> args = {"reduce",       "--printer",   "none",
                                     "--transcript", "../run.json", "Book1.xls"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const ProgramResult result = folder.Run(args);

    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    if (c.options.empty()) {
      EXPECT_NE(result.out.find("No (standard input is not a terminal"), std::string::npos)
          << result.out;
    }
    const json transcript = ReadTranscript(folder.Book("../run.json"));
    EXPECT_EQ(transcript["outcome"], c.outcome);
    ASSERT_GE(transcript["messages"].size(), 1u);
    EXPECT_EQ(transcript["messages"][0]["buttons"], "yesNo");
    EXPECT_EQ(
        transcript["messages"][0]["text"].get<std::string>().rfind("The page setup of sheet \"", 0),
        0u);
    if (c.exit_status == 3) {
      EXPECT_EQ(ReadFile(folder.Book("Book1.xls")), bytes_before);
      EXPECT_EQ(transcript["statusBar"], json::array());
      EXPECT_EQ(transcript["dialogLoaded"], true);
    }
  }
}

// Excel reports the workbook by its OneDrive address: the run reduces the local file the sync
// client keeps, or refuses without one, in both commands.
TEST(CorvaneProgramTest, AWorkbookInAOneDriveFolder) {
  const std::string web = "https://d.docs.live.net/f9d8c1184686d493/Documents";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_status;
    const char* out_start;
  } cases[] = {
      {"reduce, synced",
       {"reduce", "--sync-mount", web + "=.", "Book1.xls"},
       0,
       "Book1.xls\nFinished"},
      {"reduce, not synced",
       {"reduce", "Book1.xls"},
       3,
       "This workbook is opened from a web address"},
      {"inspect, synced", {"inspect", "--sync-mount=" + web + "=.", "Book1.xls"}, 0, "Book1.xls: "},
      {"inspect, not synced", {"inspect", "Book1.xls"}, 3, "Book1.xls: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    sim::WriteWorkbookFile(SmallWorkbook(), folder.Book("Book1.xls").string());
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"--web-folder", web + "=."});
    const ProgramResult result = folder.Run(args);
    EXPECT_EQ(result.exit_status, c.exit_status) << result.out << result.err;
    EXPECT_EQ(result.out.rfind(c.out_start, 0), 0u) << result.out;
    if (c.exit_status == 3 && c.args[0] == std::string("inspect")) {
      EXPECT_NE(result.out.find("opened from a web address"), std::string::npos) << result.out;
    }
  }
}

TEST(CorvaneProgramTest, QuestionIsAskedOnTheTerminal) {
  struct Case {
    const char* typed;
    int exit_status;
    int prompts;
  } cases[] = {{"n\n", 3, 1}, {"perhaps\ny\n", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ProgramFolder folder;
    sim::WorkbookModel model = SmallWorkbook();
    model.open_password = "secret";
    sim::WriteWorkbookFile(model, folder.Book("Book1.xls").string());

    const ProgramResult result = folder.RunOnTerminal({"reduce", "Book1.xls"}, c.typed);

    EXPECT_EQ(result.exit_status, c.exit_status) << result.out;
    EXPECT_NE(result.out.find("This workbook has password for open\\write."), std::string::npos)
        << result.out;
    int prompts = 0;
    for (std::size_t at = result.out.find("[y/n]"); at != std::string::npos;
         at = result.out.find("[y/n]", at + 1))
      ++prompts;
    EXPECT_EQ(prompts, c.prompts);
  }
}

TEST(CorvaneProgramTest, RefusalBeforeTheQuestionNeedsNoAnswer) {
  struct Case {
    const char* file_name;
    bool protect_structure;
    const char* refusal;
  } cases[] = {
      {"Book1.xls", true, "To reduce filesize unprotect workbook first."},
      {"xlDummy.xls", false, "This workbook's file name is one the reduction uses for its own"},
      {"Book1", false, "This workbook's file name has no extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    ProgramFolder folder;
    sim::WorkbookModel model = SmallWorkbook();
    model.open_password = "secret";
    model.protect_structure = c.protect_structure;
    sim::WriteWorkbookFile(model, folder.Book(c.file_name).string());
    const ProgramResult result = folder.Run({"reduce", c.file_name});
    EXPECT_EQ(result.exit_status, 3) << result.err;
    EXPECT_EQ(result.out.rfind(c.refusal, 0), 0u) << result.out;
  }
}

TEST(CorvaneProgramTest, QuestionWithoutTerminalOrAnswerIsAnsweredNoAndNothingChanges) {
  for (const bool write_password : {false, true}) {
    SCOPED_TRACE(write_password ? "a password to write" : "a password to open");
    ProgramFolder folder;
    sim::WorkbookModel model = SmallWorkbook();
    (write_password ? model.write_password : model.open_password) = "secret";
    sim::WriteWorkbookFile(model, folder.Book("Book1.xls").string());
    const auto files_before = FolderTree(folder.Book());

    const ProgramResult result = folder.Run({"reduce", "--transcript", "../run.json", "Book1.xls"},
                                            "y\n");  // a file, not a terminal: never read

    EXPECT_EQ(result.exit_status, 3) << result.err;
    EXPECT_NE(result.out.find("Do you want Continue to reduce file size?\nNo (standard input is "
                              "not a terminal; --yes answers Yes)\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(FolderTree(folder.Book()), files_before);
    const json transcript = ReadTranscript(folder.Book("../run.json"));
    EXPECT_EQ(transcript["outcome"], "declined");
    EXPECT_EQ(transcript["messages"][0]["answer"], "no");
  }
}

// The calls a completed run of the sample with excess formatting removal makes.
int64_t SampleRunCalls() {
  ProgramFolder folder;
  if (folder.Run({"sample", "Bloated.xls"}).exit_status != 0) return 0;
  folder.Run(
      {"reduce", "--remove-excess-formatting", "--transcript", "../run.json", "Bloated.xls"});
  return ReadTranscript(folder.Book("../run.json"))["hostCalls"];
}

TEST(CorvaneProgramTest, InjectedFailureIsReportedByTheRunAndExitsWithOne) {
  const int64_t calls = SampleRunCalls();
  ASSERT_GT(calls, 100);
  struct Case {
    const char* name;
    std::string injection;
    const char* report;
    bool before_first_save;  // in the checks: the workbook's file and Excel's settings untouched
  } cases[] = {
      {"first call, defaults", "1",
       "Error Number : 1004\r\nApplication-defined or object-defined error", true},
      {"number only", "2:70", "Error Number : 70\r\nApplication-defined or object-defined error",
       true},
      {"mid-run, own text with a colon", std::to_string(calls / 2) + ":9:Subscript out of range: x",
       "Error Number : 9\r\nSubscript out of range: x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    ASSERT_EQ(folder.Run({"sample", "Bloated.xls"}).exit_status, 0);
    const std::string bytes_before = ReadFile(folder.Book("Bloated.xls"));

    const ProgramResult result =
        folder.Run({"reduce", "--remove-excess-formatting", "--reference-style", "r1c1",
                    "--inject-failure", c.injection, "--transcript", "../run.json", "Bloated.xls"});

    EXPECT_EQ(result.exit_status, 1) << result.err;
    const json transcript = ReadTranscript(folder.Book("../run.json"));
    EXPECT_EQ(transcript["outcome"], "failed");
    ASSERT_EQ(transcript["messages"].size(), 1u);
    EXPECT_EQ(transcript["messages"][0]["text"], c.report);
    std::string printed = c.report;
    printed.replace(printed.find("\r\n"), 2, "\n");
    EXPECT_EQ(result.out, printed + "\n");
    EXPECT_EQ(transcript["dialogLoaded"], false);
    if (c.before_first_save) {
      EXPECT_EQ(transcript["statusBar"], json::array());
      EXPECT_EQ(transcript["settings"]["referenceStyle"], -4150);
    } else {
      EXPECT_EQ(transcript["statusBar"].back(), false);
      EXPECT_EQ(transcript["settings"]["referenceStyle"], 1);
    }
    EXPECT_GE(transcript["hostCalls"].get<int64_t>(), std::stoll(c.injection));
    // The user's data is safe in the file: untouched, or as the first save wrote it; the
    // run's temporary files are gone.
    EXPECT_NO_THROW(sim::ReadWorkbookFile(folder.Book("Bloated.xls").string()));
    if (c.before_first_save) {
      EXPECT_EQ(ReadFile(folder.Book("Bloated.xls")), bytes_before);
    }
    EXPECT_EQ(FolderTree(folder.Book()).size(), 1u);
  }
}

// hostCalls and --inject-failure count the same calls: a failure injected past the last call
// of a run never fires, and one at any call of it does.
TEST(CorvaneProgramTest, HostCallsAndInjectedFailuresCountTheSameCalls) {
  ProgramFolder folder;
  sim::WriteWorkbookFile(SmallWorkbook(), folder.Book("Book1.xls").string());
  ASSERT_EQ(folder.Run({"reduce", "--transcript", "../run.json", "Book1.xls"}).exit_status, 0);
  const int64_t calls = ReadTranscript(folder.Book("../run.json"))["hostCalls"];
  ASSERT_GT(calls, 10);

  sim::WriteWorkbookFile(SmallWorkbook(), folder.Book("Book1.xls").string());
  const ProgramResult past = folder.Run({"reduce", "--inject-failure", std::to_string(calls + 1),
                                         "--transcript", "../run.json", "Book1.xls"});
  EXPECT_EQ(past.exit_status, 0) << past.out;
  EXPECT_EQ(ReadTranscript(folder.Book("../run.json"))["hostCalls"], calls);

  sim::WriteWorkbookFile(SmallWorkbook(), folder.Book("Book1.xls").string());
  const ProgramResult within = folder.Run({"reduce", "--inject-failure", std::to_string(calls / 2),
                                           "--transcript", "../run.json", "Book1.xls"});
  EXPECT_EQ(within.exit_status, 1) << within.out;
}

}  // namespace
}  // namespace corvane::cli
