// corvane.exe across a real process boundary: the substitute Excel served as a local server
// (corvane_substitute_excel.exe), so every call goes through COM's marshalling of IDispatch,
// BSTRs, VARIANTs and EXCEPINFO as with a real Excel; the files on disk are judged as the
// Linux tests judge them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <sstream>

#include "batch_harness.h"
#include "host/excel.h"
#include "server/server_options.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "test_paths.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/temp_folder.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using test_support::BatchRun;
using test_support::CorvaneExeProcessesLeft;
using test_support::FileBytes;
using test_support::FolderFiles;
using test_support::InspectRun;
using test_support::RegisterSubstituteExcel;
using test_support::RunCorvaneExe;
using test_support::RunCorvaneExeInspect;
using test_support::RunInterruptedCorvaneExe;
using test_support::SubstituteExcelProcessesLeft;
using test_support::TempFolder;
using test_support::TestFolder;
using test_support::UnregisterSubstituteExcel;
using winapi::Utf8ToUtf16;

constexpr int32_t kCallRejected = static_cast<int32_t>(0x80010001);  // RPC_E_CALL_REJECTED

std::string Book(const std::string& workbook_extra = "", const std::string& sheet_extra = "") {
  return R"({"format": "corvane-workbook", "version": 1)" + workbook_extra +
         R"(, "sheets": [{"name": "Data", "codeName": "Sheet1", "cells": {"A1": "Item", "B1": 7,
           "A2": "Total", "B2": "=B1*2"})" +
         sheet_extra + R"(}, {"name": "Notes", "codeName": "Sheet2", "cells": {"A1": "n"}}]})";
}

const std::string kFormatted = Book("", R"(, "formats": ["A1:H4000"])");
const std::string kModules = Book(
    R"(, "vbaProject": {"modules": [{"name": "Module1", "type": 1, "code": "Sub Main()\nEnd Sub",
        "compiledBytes": 30000}]})");

// What a finished run shows in a workbook's file.
enum class Shows { kUnchanged, kReduced, kSmallerFile, kNoFormatsBelowTheData, kNoCompiledCode };

struct Expected {
  const char* name;
  const char* outcome;
  Shows shows;
};

// A dozen workbooks of different kinds, and one file that is not a workbook. Those with a
// password to open or to write cannot be opened unattended: Excel would ask for it.
const std::vector<Expected> kFolder = {
    {"Bloated.xls", "completed", Shows::kSmallerFile},
    {"Plain.xls", "completed", Shows::kReduced},
    {"Formatted.xls", "completed", Shows::kNoFormatsBelowTheData},
    {"Modules.xls", "completed", Shows::kNoCompiledCode},
    {"Password.xls", "refused", Shows::kUnchanged},
    {"WritePassword.xls", "refused", Shows::kUnchanged},
    {"LockedProject.xls", "refused", Shows::kUnchanged},
    {"Protected.xls", "refused", Shows::kUnchanged},
    {"Picture.xls", "refused", Shows::kUnchanged},
    {"Damaged.xls", "failed", Shows::kUnchanged},
    {"ReadOnly.xls", "refused", Shows::kUnchanged},
    {"InUse.xls", "refused", Shows::kUnchanged},
    {"Sub\\Deep.xlsm", "completed", Shows::kReduced},
};

void FillFolder(const TempFolder& folder) {
  CopyFileW((TestFolder() + L"\\Bloated.xls").c_str(),
            Utf8ToUtf16(folder.HostFile("Bloated.xls")).c_str(), FALSE);
  folder.Write("Plain.xls", Book());
  folder.Write("Formatted.xls", kFormatted);
  folder.Write("Modules.xls", kModules);
  folder.Write("Password.xls", Book(R"(, "openPassword": "secret")"));
  folder.Write("WritePassword.xls", Book(R"(, "writePassword": "secret")"));
  folder.Write("LockedProject.xls", Book(R"(, "vbaProject": {"protection": 1})"));
  folder.Write("Protected.xls", Book(R"(, "protectStructure": true)"));
  folder.Write("Picture.xls",
               Book("", R"(, "pageSetup": {"centerFooterPicture": "C:\\logo.jpg"})"));
  folder.Write("Damaged.xls", "{\"format\": \"corvane-workbook\", \"version\": 1, \"sheets\": [");
  folder.Write("ReadOnly.xls", Book());
  SetFileAttributesW(Utf8ToUtf16(folder.HostFile("ReadOnly.xls")).c_str(), FILE_ATTRIBUTE_READONLY);
  folder.Write("InUse.xls", Book());
  folder.Write("Notes.txt", "not a workbook");
  CreateDirectoryW(Utf8ToUtf16(folder.HostFile("Sub")).c_str(), nullptr);
  folder.Write("Sub\\Deep.xlsm", Book());
}

class BatchThroughALocalServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterSubstituteExcel()); }
  static void TearDownTestSuite() { UnregisterSubstituteExcel(); }
  void TearDown() override {
    EXPECT_EQ(SubstituteExcelProcessesLeft(), 0) << "an Excel started by corvane.exe is left";
    // Excel's password prompt would have waited for someone to type the password.
    const std::wstring prompts = TestFolder() + L"\\" + test_server::kPromptLogName;
    EXPECT_EQ(FileBytes(winapi::Utf16ToUtf8(prompts)), "") << "corvane.exe met a password prompt";
    DeleteFileW(prompts.c_str());
    EXPECT_TRUE(RegisterSubstituteExcel()) << "the next test would start an Excel with knobs";
  }
};

class FolderTest : public BatchThroughALocalServer, public ::testing::WithParamInterface<int> {};

TEST_P(FolderTest, EveryWorkbookEndsAsItsKindDoesAndTheReportSaysSo) {
  TempFolder folder;
  FillFolder(folder);
  const std::map<std::string, std::string> before = FolderFiles(folder.host_path());
  // Another program holds InUse.xls open, sharing it for reading only, as Excel holds the
  // workbooks it has open.
  HANDLE in_use = CreateFileW(Utf8ToUtf16(folder.HostFile("InUse.xls")).c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(in_use, INVALID_HANDLE_VALUE);

  const BatchRun run =
      RunCorvaneExe({"--remove-excess-formatting", "--clean-code-modules", "--no", "--recurse",
                     "--jobs", std::to_string(GetParam()), folder.host_path()});
  CloseHandle(in_use);
  SetFileAttributesW(Utf8ToUtf16(folder.HostFile("ReadOnly.xls")).c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_EQ(run.exit_code, 1) << run.out;  // Damaged.xls failed
  EXPECT_EQ(run.report.size(), kFolder.size()) << run.out;
  EXPECT_NE(run.out.find("13 workbooks: 5 completed, 7 refused, 0 declined, 1 failed"),
            std::string::npos)
      << run.out;
  const std::map<std::string, std::string> after = FolderFiles(folder.host_path());
  for (const Expected& expected : kFolder) {
    SCOPED_TRACE(expected.name);
    const nlohmann::json result = run.For(expected.name);
    EXPECT_EQ(result.value("outcome", "<none>"), expected.outcome) << result.dump();
    ASSERT_TRUE(after.contains(expected.name));
    const std::string& old_bytes = before.at(expected.name);
    const std::string& new_bytes = after.at(expected.name);
    if (expected.shows == Shows::kUnchanged) {
      EXPECT_EQ(new_bytes, old_bytes);
      continue;
    }
    EXPECT_GT(result.value("hostCalls", 0), 0);
    const sim::WorkbookModel original = sim::ParseWorkbookJson(old_bytes);
    const sim::WorkbookModel reduced = sim::ParseWorkbookJson(new_bytes);
    switch (expected.shows) {
      case Shows::kSmallerFile:
        // The sample's module text begins with its Attribute line, which an import takes as
        // the exported file's header: its sheets and names are what must stay.
        EXPECT_LT(new_bytes.size(), old_bytes.size());
        EXPECT_LT(result.value("sizeAfterKb", -1), result.value("sizeBeforeKb", -1));
        ASSERT_EQ(reduced.sheets.size(), original.sheets.size());
        break;
      case Shows::kNoFormatsBelowTheData:
        EXPECT_EQ(reduced.sheets[0].cells.LastFormattedRow(), 2);
        [[fallthrough]];
      case Shows::kReduced:
        EXPECT_EQ(test_support::Lost(original, reduced), std::vector<std::string>{});
        break;
      case Shows::kNoCompiledCode:
        EXPECT_EQ(test_support::Lost(original, reduced), std::vector<std::string>{});
        ASSERT_EQ(reduced.modules.size(), 1u);
        EXPECT_EQ(reduced.modules[0].compiled_bytes, 0);
        break;
      case Shows::kUnchanged:
        break;
    }
  }
  // Nothing of the runs is left beside the workbooks: no temporary copy, no backup.
  for (const auto& [name, bytes] : after) EXPECT_TRUE(before.contains(name)) << name;
  EXPECT_EQ(after.at("Notes.txt"), "not a workbook");
  EXPECT_NE(run.For("Damaged.xls").value("errorNumber", 0), 0);
  EXPECT_NE(run.For("InUse.xls").value("message", "").find("locked"), std::string::npos);
  for (const char* name : {"Password.xls", "WritePassword.xls"})
    EXPECT_NE(run.For(name).value("message", "").find("with the \"Corvane\" button in Excel"),
              std::string::npos)
        << run.For(name).dump();
}

INSTANTIATE_TEST_SUITE_P(Jobs, FolderTest, ::testing::Values(1, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Jobs" + std::to_string(info.param);
                         });

// Runs in one folder share the names of the temporary copy and of the export files: --jobs
// works on one workbook of a folder at a time. Forty workbooks of two folders, each with code
// of its own, at --jobs 4: each run's progress is one block, no other run of its folder in
// between, and each workbook completes with its own code.
TEST_F(BatchThroughALocalServer, JobsTakeOneWorkbookOfAFolderAtATime) {
  constexpr int kWorkbooks = 20;
  auto code_of = [](const std::string& name) { return "Sub " + name + "()\\nEnd Sub"; };
  const TempFolder first, second;
  std::map<std::string, const TempFolder*> folder_of;
  for (const TempFolder* folder : {&first, &second})
    for (int i = 1; i <= kWorkbooks; ++i) {
      const std::string name = (folder == &first ? "First" : "Second") + std::to_string(i);
      folder->Write(
          name + ".xls",
          Book(R"(, "vbaProject": {"modules": [{"name": "Module1", "type": 1, "code": ")" +
               code_of(name) + R"(", "compiledBytes": 3000}]})"));
      folder_of[name] = folder;
    }
  const BatchRun run = RunCorvaneExe({"--clean-code-modules", "--remove-excess-formatting",
                                      "--jobs", "4", first.host_path(), second.host_path()});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("40 workbooks: 40 completed"), std::string::npos) << run.out;

  // The workbook of each progress line, in order; a run of a folder that began while another
  // of that folder had not ended is an overlap.
  std::map<const TempFolder*, std::string> in_progress;
  std::set<std::string> ended;
  std::istringstream lines(run.progress);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(".xls: ");
    if (colon == std::string::npos) continue;
    const std::string name = line.substr(0, colon);
    ASSERT_TRUE(folder_of.contains(name)) << line;
    EXPECT_FALSE(ended.contains(name)) << name << " went on after another run of its folder";
    std::string& current = in_progress[folder_of[name]];
    if (current != name) {
      if (!current.empty()) ended.insert(current);
      current = name;
    }
  }
  EXPECT_EQ(ended.size() + in_progress.size(), folder_of.size()) << run.progress;

  for (const auto& [name, folder] : folder_of) {
    const sim::WorkbookModel now =
        sim::ParseWorkbookJson(FileBytes(folder->HostFile(name + ".xls")));
    ASSERT_EQ(now.modules.size(), 1u) << name;
    EXPECT_NE(now.modules[0].code.find("Sub " + name + "()"), std::string::npos)
        << name << " holds another workbook's code: " << now.modules[0].code;
  }
  for (const TempFolder* folder : {&first, &second})
    EXPECT_EQ(FolderFiles(folder->host_path()).size(), static_cast<std::size_t>(kWorkbooks))
        << "something left beside them";
}

// Three copies of one workbook (or copies of that name), the middle one meeting a misbehaving
// Excel.
struct ThreeBooks {
  TempFolder folder;
  std::string original = kFormatted;
  explicit ThreeBooks(std::vector<const char*> names = {"A.xls", "B.xls", "C.xls"}) {
    for (const char* name : names) folder.Write(name, original);
  }
  sim::WorkbookModel Model(const char* name) const {
    return sim::ParseWorkbookJson(FileBytes(folder.HostFile(name)));
  }
  // The file is the workbook as it was, as its first save wrote it, or the finished reduction.
  ::testing::AssertionResult InAnAllowedState(const char* name,
                                              const sim::WorkbookModel& reduced) const {
    const std::string bytes = FileBytes(folder.HostFile(name));
    if (bytes == original) return ::testing::AssertionSuccess();
    const sim::WorkbookModel now = sim::ParseWorkbookJson(bytes);
    const sim::WorkbookModel before = sim::ParseWorkbookJson(original);
    if (!test_support::Lost(before, now).empty())
      return ::testing::AssertionFailure() << name << " lost data";
    sim::Excel holder;
    const host::Workbook held(holder.NewWorkbook(before));
    if (now == test_support::WithoutPasswords(holder.WorkbookContent(held.Name())) ||
        test_support::WithoutFormatting(now) == test_support::WithoutFormatting(reduced))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " is in none of the run's states";
  }
};

// What a batch without misbehaviours makes of ThreeBooks' workbook.
sim::WorkbookModel ReducedByACleanRun() {
  ThreeBooks reference;
  const BatchRun run =
      RunCorvaneExe({"--remove-excess-formatting", reference.folder.HostFile("A.xls")});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  return reference.Model("A.xls");
}

TEST_F(BatchThroughALocalServer, ABusyExcelIsWaitedForAndOverTheLimitTheWorkbookFails) {
  {
    ThreeBooks books;
    ASSERT_TRUE(RegisterSubstituteExcel({"--busy", "B.xls:20:3"}));
    const BatchRun run = RunCorvaneExe(
        {"--remove-excess-formatting", "--busy-limit", "1", books.folder.host_path()});
    EXPECT_EQ(run.exit_code, 0) << run.out;
    for (const char* name : {"A.xls", "B.xls", "C.xls"})
      EXPECT_EQ(run.For(name).value("outcome", ""), "completed") << name << "\n" << run.out;
  }
  {
    // Rejected for longer than a second of pauses (five tries), a call of the run's checks
    // fails, the run reports it, and the Excel, busy for three more tries, goes on with the
    // next workbook.
    ThreeBooks books;
    ASSERT_TRUE(RegisterSubstituteExcel({"--busy", "B.xls:5:8"}));
    const BatchRun run = RunCorvaneExe(
        {"--remove-excess-formatting", "--busy-limit", "1", books.folder.host_path()});
    EXPECT_EQ(run.exit_code, 1) << run.out;
    EXPECT_EQ(run.For("B.xls").value("outcome", ""), "failed") << run.out;
    EXPECT_EQ(run.For("B.xls").value("errorNumber", 0), kCallRejected) << run.out;
    EXPECT_FALSE(run.For("B.xls").value("excelLost", true));
    EXPECT_EQ(run.For("C.xls").value("outcome", ""), "completed") << run.out;
    EXPECT_TRUE(books.InAnAllowedState("B.xls", books.Model("C.xls")));
  }
}

TEST_F(BatchThroughALocalServer, AnExcelKilledMidWorkbookFailsItAndANewOneDoesTheRest) {
  ThreeBooks books;
  ASSERT_TRUE(RegisterSubstituteExcel({"--crash", "B.xls:60"}));
  const BatchRun run = RunCorvaneExe({"--remove-excess-formatting", books.folder.host_path()});
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_EQ(run.For("B.xls").value("outcome", ""), "failed") << run.out;
  EXPECT_TRUE(run.For("B.xls").value("excelLost", false)) << run.out;
  EXPECT_EQ(run.For("A.xls").value("outcome", ""), "completed") << run.out;
  EXPECT_EQ(run.For("C.xls").value("outcome", ""), "completed") << run.out;
  EXPECT_TRUE(books.InAnAllowedState("B.xls", books.Model("C.xls")));
}

// An Excel that stops answering (the server holds a call for minutes, as a modal prompt
// nobody sees holds it) is ended past the time limit: the workbook fails saying so and what
// its file holds, the run's temporary copy is removed, and a new Excel does the rest.
struct HangingExcel {
  const char* name;
  int64_t hang_at;         // the call after B.xls opened that never returns
  const char* file_holds;  // as the report says
};

void PrintTo(const HangingExcel& value, std::ostream* out) {
  *out << value.name;
}

class HangTest : public BatchThroughALocalServer,
                 public ::testing::WithParamInterface<HangingExcel> {};

TEST_P(HangTest, PastTheTimeLimitExcelIsEndedAndTheBatchGoesOn) {
  const HangingExcel& hang = GetParam();
  const sim::WorkbookModel reduced = ReducedByACleanRun();

  // C.xls in a folder of its own: its run would replace and delete a temporary copy that B's
  // left beside it.
  ThreeBooks books;
  TempFolder elsewhere;
  elsewhere.Write("C.xls", books.original);
  ASSERT_TRUE(RegisterSubstituteExcel({"--hang", "B.xls:" + std::to_string(hang.hang_at)}));
  const ULONGLONG started = GetTickCount64();
  const BatchRun run = RunCorvaneExe({"--remove-excess-formatting", "--time-limit", "8",
                                      books.folder.HostFile("A.xls"),
                                      books.folder.HostFile("B.xls"), elsewhere.HostFile("C.xls")});
  // Well before the server would let go of the call by itself.
  EXPECT_LT(GetTickCount64() - started, test_server::kHangMs / 2) << run.out;
  EXPECT_EQ(run.exit_code, 1) << run.out;
  const nlohmann::json b = run.For("B.xls");
  EXPECT_EQ(b.value("outcome", ""), "failed") << run.out;
  EXPECT_TRUE(b.value("timedOut", false)) << b.dump();
  EXPECT_TRUE(b.value("excelLost", false)) << b.dump();
  EXPECT_EQ(b.value("errorNumber", 0), static_cast<int32_t>(0x800705B4)) << b.dump();
  EXPECT_NE(b.value("message", "").find("time limit of 8 seconds"), std::string::npos) << b.dump();
  EXPECT_EQ(b.value("fileHolds", ""), hang.file_holds) << b.dump();
  if (std::string(hang.file_holds) == "original")
    EXPECT_EQ(FileBytes(books.folder.HostFile("B.xls")), books.original);
  else
    EXPECT_NE(FileBytes(books.folder.HostFile("B.xls")), books.original);
  EXPECT_TRUE(books.InAnAllowedState("B.xls", reduced));
  for (const char* name : {"A.xls", "C.xls"})
    EXPECT_EQ(run.For(name).value("outcome", ""), "completed") << name << "\n" << run.out;
  EXPECT_EQ(FolderFiles(books.folder.host_path()).size(), 3u) << "something left beside them";
  EXPECT_EQ(FolderFiles(elsewhere.host_path()).size(), 1u) << "something left beside C.xls";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HangTest,
    // The calls as the run on ThreeBooks makes them (corvane reduce --inject-failure N with
    // --transcript on the same workbook shows where each lands): its first save is call 62,
    // its temporary save 109 (its FullName, 110, tells the run the copy's name), its final
    // save 185; the run's last status bar text comes a few calls before its end at 199.
    ::testing::Values(HangingExcel{"InTheChecks", 5, "original"},
                      HangingExcel{"BeforeTheCopyIsNamed", 110, "firstSave"},
                      HangingExcel{"AtTheFinalSave", 185, "firstSaveOrReduction"},
                      HangingExcel{"AtTheEnd", 198, "reduction"}),
    ::testing::PrintToStringParamName());

// An Excel that does not answer Quit (its closing waits on a prompt nobody sees) is ended past
// the time limit as one that stops answering in a workbook: the batch, and an inspection, end
// well before the server would let go of the call by itself.
TEST_F(BatchThroughALocalServer, AnExcelThatDoesNotQuitIsEndedPastTheTimeLimit) {
  ThreeBooks books({"A.xls"});
  ASSERT_TRUE(RegisterSubstituteExcel({"--hang-at-quit"}));
  ULONGLONG started = GetTickCount64();
  const BatchRun run =
      RunCorvaneExe({"--remove-excess-formatting", "--time-limit", "8", books.folder.host_path()});
  EXPECT_LT(GetTickCount64() - started, test_server::kHangMs / 2) << run.out;
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.For("A.xls").value("outcome", ""), "completed") << run.out;
  EXPECT_EQ(SubstituteExcelProcessesLeft(0), 0);

  started = GetTickCount64();
  const InspectRun inspected =
      RunCorvaneExeInspect({"--time-limit", "8", books.folder.host_path()});
  EXPECT_LT(GetTickCount64() - started, test_server::kHangMs / 2) << inspected.out;
  EXPECT_EQ(inspected.exit_code, 0) << inspected.out;
  EXPECT_TRUE(inspected.For("A.xls").value("complete", false)) << inspected.out;
}

// A corvane.exe still going when the harness stops waiting (its Excel holds a call, and its own
// time limit is minutes away) fails its test, and is ended with the Excel it started: the tests
// after it meet neither, nor its output.
TEST_F(BatchThroughALocalServer, ARunThatDoesNotEndIsEndedWithTheExcelItStarted) {
  ThreeBooks books;
  ASSERT_TRUE(RegisterSubstituteExcel({"--hang", "B.xls:5"}));
  BatchRun run;
  EXPECT_NONFATAL_FAILURE(
      run = RunCorvaneExe({"--remove-excess-formatting", books.folder.host_path()},
                          std::chrono::seconds(10)),
      "corvane.exe did not end within 10 seconds");
  EXPECT_EQ(run.exit_code, static_cast<int>(STILL_ACTIVE));
  EXPECT_EQ(CorvaneExeProcessesLeft(), 0);
  EXPECT_EQ(SubstituteExcelProcessesLeft(0), 0);
  EXPECT_EQ(FileBytes(books.folder.HostFile("B.xls")), books.original);
}

// An inspection that Excel stops answering in is ended the same way, and the next workbook is
// inspected in a new Excel.
TEST_F(BatchThroughALocalServer, InspectPastTheTimeLimitEndsExcelAndGoesOn) {
  ThreeBooks books;
  const std::map<std::string, std::string> before = FolderFiles(books.folder.host_path());
  ASSERT_TRUE(RegisterSubstituteExcel({"--hang", "B.xls:5"}));
  const InspectRun run = RunCorvaneExeInspect({"--time-limit", "8", books.folder.host_path()});
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_FALSE(run.For("B.xls").value("opened", true)) << run.out;
  EXPECT_NE(run.For("B.xls").value("openProblem", "").find("time limit of 8 seconds"),
            std::string::npos)
      << run.For("B.xls").dump();
  for (const char* name : {"A.xls", "C.xls"})
    EXPECT_TRUE(run.For(name).value("complete", false)) << name << "\n" << run.out;
  EXPECT_EQ(FolderFiles(books.folder.host_path()), before);
}

// The run re-opens its workbook's first save by its name alone; a workbook with links to other
// workbooks would then have Excel ask whether to update them, and wait.
TEST_F(BatchThroughALocalServer, AWorkbookWithLinksIsReOpenedWithoutAQuestion) {
  TempFolder folder;
  const std::string original =
      Book(R"(, "names": [{"name": "Rate", "refersTo": "='[Prices.xls]Rates'!$B$2"}])");
  folder.Write("Linked.xls", original);
  const BatchRun run = RunCorvaneExe({"--remove-excess-formatting", folder.host_path()});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.For("Linked.xls").value("outcome", ""), "completed") << run.out;
  EXPECT_EQ(test_support::Lost(sim::ParseWorkbookJson(original),
                               sim::ParseWorkbookJson(FileBytes(folder.HostFile("Linked.xls")))),
            std::vector<std::string>{});
}

// Ctrl+C in the middle of a run (the server holds one of its calls): the runs in progress
// fail at their next host call as interrupted, their exit blocks put their files back into one
// of the run's states, no further workbook is taken, every Excel quits, and corvane.exe ends
// with 130. The second Ctrl+C, while that happens, changes nothing. The workbooks are in two
// folders, A and C in one, B and D in the other, so that two jobs work on two at once.
struct InterruptedBatch {
  int jobs;
  const char* pause_at;  // the server's --pause: a workbook's name ("*": each Excel's first)
  std::vector<const char*> completed;
  std::vector<const char*> interrupted;
};

void PrintTo(const InterruptedBatch& value, std::ostream* out) {
  *out << "Jobs" << value.jobs;
}

class InterruptTest : public BatchThroughALocalServer,
                      public ::testing::WithParamInterface<InterruptedBatch> {};

TEST_P(InterruptTest, CtrlCStopsTheRunsInProgressAndTakesNoFurtherWorkbook) {
  const InterruptedBatch& batch = GetParam();
  const ThreeBooks first({"A.xls", "C.xls"}), second({"B.xls", "D.xls"});
  auto books_of = [&](const std::string& name) -> const ThreeBooks& {
    return name == "A.xls" || name == "C.xls" ? first : second;
  };
  const sim::WorkbookModel reduced = ReducedByACleanRun();

  ASSERT_TRUE(RegisterSubstituteExcel({"--pause", std::string(batch.pause_at) + ":10"}));
  std::vector<std::string> args = {"--remove-excess-formatting", "--jobs",
                                   std::to_string(batch.jobs)};
  for (const char* name : {"A.xls", "B.xls", "C.xls", "D.xls"})
    args.push_back(books_of(name).folder.HostFile(name));
  const BatchRun run = RunInterruptedCorvaneExe(args);
  ASSERT_TRUE(run.interrupted) << "Ctrl+C was not sent\n" << run.out;
  EXPECT_EQ(run.exit_code, 130) << run.out;
  for (const char* name : batch.completed)
    EXPECT_EQ(run.For(name).value("outcome", ""), "completed") << name << "\n" << run.out;
  for (const char* name : batch.interrupted) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run.For(name).value("outcome", ""), "failed") << run.out;
    EXPECT_EQ(run.For(name).value("errorNumber", 0), 18) << run.out;
    EXPECT_EQ(run.For(name).value("errorDescription", ""), "User interrupt occurred");
    EXPECT_FALSE(run.For(name).value("excelLost", true));
    EXPECT_TRUE(books_of(name).InAnAllowedState(name, reduced));
  }
  for (const char* name : {"C.xls", "D.xls"}) {
    EXPECT_TRUE(run.For(name).empty()) << name << " was taken after Ctrl+C\n" << run.out;
    EXPECT_EQ(FileBytes(books_of(name).folder.HostFile(name)), books_of(name).original) << name;
  }
  EXPECT_EQ(run.report.size(), batch.completed.size() + batch.interrupted.size());
  EXPECT_NE(run.out.find(", 2 not started"), std::string::npos) << run.out;
  for (const ThreeBooks* books : {&first, &second})
    EXPECT_EQ(FolderFiles(books->folder.host_path()).size(), 2u) << "something left beside them";
}

INSTANTIATE_TEST_SUITE_P(Jobs, InterruptTest,
                         ::testing::Values(InterruptedBatch{1, "B.xls", {"A.xls"}, {"B.xls"}},
                                           InterruptedBatch{2, "*", {}, {"A.xls", "B.xls"}}),
                         ::testing::PrintToStringParamName());

// Names beyond ASCII, in the folder and the workbook's own name: the workbook is opened, saved,
// its code exported and imported again under those names, and nothing is left beside it.
TEST_F(BatchThroughALocalServer, NamesBeyondAsciiAreReducedAndInspectedWhereTheyAre) {
  TempFolder folder("corvane-test", "Bücher – Ελλάδα");
  const std::string name = "Unicodé Ünïcode.xls";
  const std::string original = Book(
      R"(, "vbaProject": {"modules": [{"name": "Module1", "type": 1, "code": "Sub Main()\nEnd Sub",
          "compiledBytes": 30000}]})",
      R"(, "formats": ["A1:H4000"])");
  folder.Write(name, original);

  const InspectRun inspected = RunCorvaneExeInspect({folder.host_path()});
  EXPECT_EQ(inspected.exit_code, 0) << inspected.out;
  EXPECT_TRUE(inspected.For(name).value("opened", false)) << inspected.out;
  EXPECT_EQ(inspected.For(name)["checks"].value("outcome", ""), "proceeds") << inspected.out;
  EXPECT_EQ(FileBytes(folder.HostFile(name)), original);

  const BatchRun run =
      RunCorvaneExe({"--remove-excess-formatting", "--clean-code-modules", folder.host_path()});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.For(name).value("outcome", ""), "completed") << run.out;
  const sim::WorkbookModel reduced = sim::ParseWorkbookJson(FileBytes(folder.HostFile(name)));
  EXPECT_EQ(test_support::Lost(sim::ParseWorkbookJson(original), reduced),
            std::vector<std::string>{});
  EXPECT_EQ(reduced.sheets[0].cells.LastFormattedRow(), 2);
  ASSERT_EQ(reduced.modules.size(), 1u);
  EXPECT_EQ(reduced.modules[0].compiled_bytes, 0);
  std::vector<std::string> left;
  for (const auto& [file, bytes] : FolderFiles(folder.host_path())) left.push_back(file);
  EXPECT_EQ(left, std::vector<std::string>{name});
}

// Rows of a worksheet with formatting, over all worksheets.
int64_t RowsToClear(const nlohmann::json& inspected) {
  int64_t rows = 0;
  for (const nlohmann::json& sheet : inspected.value("sheets", nlohmann::json::array()))
    if (sheet.contains("formatting") && sheet["formatting"].is_object())
      rows += sheet["formatting"].value("rowsToClear", int64_t{0});
  return rows;
}

int64_t FormattedRows(const sim::WorkbookModel& model) {
  int64_t rows = 0;
  for (const auto& sheet : model.sheets) rows += sheet.cells.LastFormattedRow();
  return rows;
}

// corvane.exe inspect opens every workbook of the folder read-only and leaves every byte as it
// was; what it announces is what a reduction of a copy of the folder then does: the refusal
// announced is the refusal given, the rows announced are the rows cleared.
TEST_F(BatchThroughALocalServer, InspectChangesNothingAndAnnouncesWhatReduceDoes) {
  TempFolder folder;
  FillFolder(folder);
  const std::map<std::string, std::string> before = FolderFiles(folder.host_path());
  const InspectRun inspected = RunCorvaneExeInspect({"--recurse", folder.host_path()});
  SetFileAttributesW(Utf8ToUtf16(folder.HostFile("ReadOnly.xls")).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(FolderFiles(folder.host_path()), before) << "inspect changed the folder";
  // Damaged.xls and the two password workbooks cannot be opened.
  EXPECT_EQ(inspected.exit_code, 2) << inspected.out;
  ASSERT_TRUE(inspected.json.is_array()) << inspected.out;
  EXPECT_EQ(inspected.json.size(), kFolder.size()) << inspected.out;
  for (const char* name : {"Password.xls", "WritePassword.xls", "Damaged.xls"})
    EXPECT_FALSE(inspected.For(name).value("opened", true)) << name;
  EXPECT_GT(RowsToClear(inspected.For("Formatted.xls")), 0) << inspected.For("Formatted.xls");

  TempFolder copy;
  FillFolder(copy);
  const std::map<std::string, std::string> copied = FolderFiles(copy.host_path());
  const BatchRun reduced =
      RunCorvaneExe({"--remove-excess-formatting", "--no", "--recurse", copy.host_path()});
  SetFileAttributesW(Utf8ToUtf16(copy.HostFile("ReadOnly.xls")).c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::map<std::string, std::string> after = FolderFiles(copy.host_path());
  for (const Expected& expected : kFolder) {
    SCOPED_TRACE(expected.name);
    const nlohmann::json said = inspected.For(expected.name);
    if (!said.value("opened", false)) continue;
    const nlohmann::json& checks = said["checks"];
    const nlohmann::json result = reduced.For(expected.name);
    // ReadOnly.xls is refused by corvane.exe before a run, for its attribute; the others as
    // the run's checks refuse them.
    if (std::string(expected.name) == "ReadOnly.xls") continue;
    if (checks.value("outcome", "") == "refused") {
      EXPECT_EQ(result.value("outcome", ""), "refused") << result.dump();
      EXPECT_NE(checks.value("refusal", ""), "");
      // The report gives each message on one line.
      std::string refusal;
      for (char c : checks.value("refusal", ""))
        if (c != '\r') refusal.push_back(c == '\n' ? ' ' : c);
      EXPECT_EQ(result.value("message", ""), refusal) << said.dump();
      continue;
    }
    ASSERT_EQ(result.value("outcome", ""), "completed") << result.dump() << "\n" << said.dump();
    const int64_t cleared = FormattedRows(sim::ParseWorkbookJson(copied.at(expected.name))) -
                            FormattedRows(sim::ParseWorkbookJson(after.at(expected.name)));
    EXPECT_EQ(cleared, RowsToClear(said)) << said.dump();
  }
}

// An injected failure at any call of an inspection fails that read (or the opening) and still
// changes nothing.
TEST_F(BatchThroughALocalServer, InspectMeetingAFailedCallChangesNothing) {
  ThreeBooks reference;
  const InspectRun clean = RunCorvaneExeInspect({reference.folder.HostFile("A.xls")});
  ASSERT_EQ(clean.exit_code, 0) << clean.out;
  int met = 0;
  for (int call = 1; call <= 60; call += 3) {
    SCOPED_TRACE("call " + std::to_string(call));
    ThreeBooks books;
    const std::map<std::string, std::string> before = FolderFiles(books.folder.host_path());
    ASSERT_TRUE(RegisterSubstituteExcel({"--fail", "A.xls:" + std::to_string(call)}));
    const InspectRun run = RunCorvaneExeInspect({books.folder.HostFile("A.xls")});
    EXPECT_EQ(FolderFiles(books.folder.host_path()), before) << run.out;
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 1 || run.exit_code == 2)
        << run.exit_code << "\n"
        << run.out;
    met += run.exit_code != 0;
  }
  EXPECT_GT(met, 0) << "no injected failure reached the inspection";
}

// The fault sweep's promises across the process boundary: every 13th call after the workbook
// opened fails in turn, and the workbook ends completed or failed, its file in one of the
// run's states, nothing lost and nothing left beside it.
TEST_F(BatchThroughALocalServer, EveryThirteenthCallFailsAcrossTheBoundaryAndNothingIsLost) {
  constexpr int64_t kEveryNthCall = 13;
  ThreeBooks reference;
  const BatchRun clean =
      RunCorvaneExe({"--remove-excess-formatting", reference.folder.HostFile("A.xls")});
  ASSERT_EQ(clean.For("A.xls").value("outcome", ""), "completed") << clean.out;
  const int64_t calls = clean.For("A.xls").value("hostCalls", int64_t{0});
  ASSERT_GT(calls, kEveryNthCall);
  const sim::WorkbookModel reduced = reference.Model("A.xls");

  int failed = 0;
  for (int64_t call = 1; call <= calls; call += kEveryNthCall) {
    SCOPED_TRACE("call " + std::to_string(call));
    ThreeBooks books;
    ASSERT_TRUE(RegisterSubstituteExcel({"--fail", "A.xls:" + std::to_string(call)}));
    const BatchRun run =
        RunCorvaneExe({"--remove-excess-formatting", books.folder.HostFile("A.xls")});
    const std::string outcome = run.For("A.xls").value("outcome", "<none>");
    // A failed read of a sheet's page setup brings the question whether to go on without
    // knowing about header and footer pictures, which the batch answers No (no --yes).
    const bool page_setup_declined =
        outcome == "declined" &&
        run.For("A.xls").value("message", "").rfind("The page setup of ", 0) == 0;
    EXPECT_TRUE(outcome == "completed" || outcome == "failed" || page_setup_declined)
        << outcome << "\n"
        << run.out;
    failed += outcome == "failed";
    EXPECT_TRUE(books.InAnAllowedState("A.xls", reduced));
    EXPECT_EQ(FolderFiles(books.folder.host_path()).size(), 3u) << "something left beside them";
  }
  EXPECT_GT(failed, 0) << "no injected failure reached the run";
}

}  // namespace
}  // namespace corvane::excel_batch
