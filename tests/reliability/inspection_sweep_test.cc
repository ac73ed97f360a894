// An inspection cannot change anything: for every workbook of the fixtures, and with each of
// its host calls made to fail in turn, the folder tree, Excel's settings, its status bar and its
// open workbooks are afterwards as they were before.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/headless_session.h"
#include "host/automation_error.h"
#include "reduce/inspection.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/support/call_recorder.h"

namespace corvane {
namespace {

using test_support::AddinSession;
using test_support::BookFolder;
using test_support::Breaches;
using test_support::Describe;
using test_support::ExcelSettings;
using test_support::FaultKind;
using test_support::SweepWorkbook;
using test_support::SweepWorkbooks;
using test_support::SweptFault;

namespace fs = std::filesystem;

// The sweep's workbooks, with their folders and open bystanders, and the rest of the fixtures.
std::vector<SweepWorkbook> Fixtures() {
  // Excel keeps its calculation setting only while a workbook is open: one of the user's is.
  const std::vector<SweepWorkbook::OtherFile> other = {{"Other.xls", "bystander.xls", true}};
  std::vector<SweepWorkbook> fixtures = SweepWorkbooks();
  fixtures.push_back({"Hostile", "hostile.xls", "Hostile.xls", other, {}});
  fixtures.push_back({"Bystander", "bystander.xls", "Bystander.xls", other, {}});
  fixtures.push_back({"Sample", CORVANE_SAMPLE, "Bloated.xls", other, {}});
  return fixtures;
}

struct InspectionRun {
  std::optional<reduce::Inspection> inspection;
  std::optional<std::string> open_failure;  // the host's failure that kept the file from opening
  std::optional<std::string> escaped;       // anything else thrown
  int64_t host_calls = 0;
  ExcelSettings settings_before;
  ExcelSettings settings_after;
  std::vector<std::string> open_before;
  std::vector<std::string> open_after;
  std::vector<host::Variant> status_bar;  // every value written to it
  test_support::FolderSnapshot before;
  test_support::FolderSnapshot after;
};

InspectionRun InspectOnce(const SweepWorkbook& workbook,
                          const std::optional<cli::FailureInjection>& fault,
                          const std::shared_ptr<host::Lens>& lens = nullptr) {
  const test_support::TempFolder folder = BookFolder();
  for (const SweepWorkbook::OtherFile& other : workbook.others)
    folder.Write(other.file_name,
                 test_support::ReadWholeFile(fs::path(CORVANE_TEST_DATA) / other.data_file));
  folder.Write(workbook.file_name,
               test_support::ReadWholeFile(fs::path(CORVANE_TEST_DATA) / workbook.data_file));

  InspectionRun run;
  run.before = test_support::Snapshot(folder.root());
  {
    AddinSession session;
    sim::Excel& excel = session.excel();
    for (const SweepWorkbook::OtherFile& other : workbook.others)
      if (other.open) excel.OpenWorkbook(folder.Native(other.file_name).string());
    // Settings the user had, and a status bar text a macro of theirs left.
    session.App().SetCalculation(host::xlCalculationManual);
    session.App().SetReferenceStyle(host::xlR1C1);
    session.App().SetStatusBar("a text of the user's");
    excel.ClearStatusBarHistory();
    run.settings_before = session.ReadSettings();
    run.open_before = excel.OpenWorkbookNames();

    host::Object app = excel.Application();
    if (lens != nullptr) app = host::LensedObject::Wrap(app, lens);
    platform::PosixFileSystem files;
    const platform::Services services{&files, nullptr, nullptr, nullptr, '.'};
    run.host_calls = cli::CountHostCalls(excel, fault, [&] {
      try {
        run.inspection = reduce::InspectWorkbookFile(host::Application(app), services,
                                                     folder.Native(workbook.file_name).string());
      } catch (const host::AutomationError& failure) {
        run.open_failure = failure.Description();
      } catch (const std::exception& failure) {
        run.escaped = failure.what();
      }
    });

    run.settings_after = session.ReadSettings();
    run.open_after = excel.OpenWorkbookNames();
    run.status_bar = excel.StatusBarHistory();
  }
  run.after = test_support::Snapshot(folder.root());
  return run;
}

// Calls that may fail before the workbook is open: Workbooks and Open.
constexpr int64_t kCallsToOpen = 2;

std::vector<std::string> Breaches(const SweepWorkbook& workbook, const InspectionRun& run,
                                  const std::optional<cli::FailureInjection>& fault) {
  std::vector<std::string> breaches;
  if (run.escaped) breaches.push_back("an exception escaped: " + *run.escaped);
  if (run.open_failure && (!fault || fault->call > kCallsToOpen))
    breaches.push_back("the inspection failed as if the file did not open: " + *run.open_failure);
  if (fault && run.host_calls < fault->call)
    breaches.push_back("only " + std::to_string(run.host_calls) + " calls: the fault never fired");
  for (const std::string& line : test_support::Differences(run.before, run.after))
    breaches.push_back("in the folder tree, " + line);
  if (run.settings_after != run.settings_before)
    breaches.push_back("Excel's settings were " + Describe(run.settings_before) + ", now " +
                       Describe(run.settings_after));
  if (!run.status_bar.empty()) breaches.push_back("the status bar was written to");
  // Only a close that failed may leave the inspected workbook open.
  std::vector<std::string> expected_open = run.open_before;
  if (run.inspection && run.inspection->closeFailure) expected_open.push_back(workbook.file_name);
  if (run.open_after != expected_open)
    breaches.push_back(std::to_string(run.open_after.size()) + " workbooks open, " +
                       std::to_string(expected_open.size()) + " expected");
  return breaches;
}

struct InspectionCase {
  std::size_t fixture;  // of Fixtures()
  FaultKind kind;
};

void PrintTo(const InspectionCase& value, std::ostream* out) {
  *out << Fixtures()[value.fixture].label << "_" << value.kind;
}

class InspectionSweep : public testing::TestWithParam<InspectionCase> {};

TEST_P(InspectionSweep, ChangesNothingWhicheverHostCallFails) {
  const SweepWorkbook workbook = Fixtures()[GetParam().fixture];
  auto recorder = std::make_shared<test_support::CallRecorder>();
  const InspectionRun reference = InspectOnce(workbook, std::nullopt, recorder);
  for (const std::string& breach : Breaches(workbook, reference, std::nullopt))
    ADD_FAILURE() << "without a fault: " << breach;
  ASSERT_TRUE(reference.inspection);
  EXPECT_TRUE(reference.inspection->Complete());
  const std::vector<std::string> members = recorder->members();
  ASSERT_EQ(static_cast<int64_t>(members.size()), reference.host_calls);
  RecordProperty("host_calls", static_cast<int>(members.size()));

  for (int64_t call = 1; call <= reference.host_calls; ++call) {
    const std::optional<cli::FailureInjection> fault = SweptFault(GetParam().kind, call);
    const InspectionRun run = InspectOnce(workbook, fault);
    for (const std::string& breach : Breaches(workbook, run, fault))
      ADD_FAILURE() << "call " << call << " of " << reference.host_calls << " ("
                    << members[static_cast<std::size_t>(call - 1)] << "): " << breach;
  }
}

// Every fixture with both kinds of failure; the large sample, whose sweep alone takes a minute
// under the sanitizers, with Excel's 1004 only.
std::vector<InspectionCase> Cases() {
  std::vector<InspectionCase> cases;
  const std::vector<SweepWorkbook> fixtures = Fixtures();
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    cases.push_back({i, FaultKind::kExcelError});
    if (fixtures[i].label != "Sample") cases.push_back({i, FaultKind::kDisconnected});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InspectionSweep, testing::ValuesIn(Cases()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
