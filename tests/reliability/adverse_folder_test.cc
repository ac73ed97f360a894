// The workbook's folder misbehaves: it is read-only, it vanishes, a file of the run's is held
// by another open workbook, the disk fills up. Each run ends in its error message and loses
// nothing. The tests run as root, whom a read-only folder does not stop, so read-only folders
// and full disks are made by failing the host's saves and the file system's operations as
// they would fail; a vanishing folder and a workbook of the temporary copy's name open in
// Excel are real.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/reliability/fault_sweep.h"
#include "tests/reliability/hostile_host.h"
#include "tests/reliability/workbook_essence.h"

namespace corvane {
namespace {

using test_support::HostileHost;
using test_support::ReferenceRun;
using test_support::RunOnce;
using test_support::RunSetup;
using test_support::SafetyBreaches;
using test_support::SweepOptions;
using test_support::SweepReference;
using test_support::SweepRun;
using test_support::SweepWorkbook;
using test_support::SweepWorkbooks;
using test_support::WatchedFileSystem;
using test_support::WithoutFormatting;

namespace fs = std::filesystem;
using Operation = WatchedFileSystem::Operation;

constexpr const char* kReadOnlyLocation =
    "cannot be accessed. The file may be read-only, or you may be trying to access a read-only "
    "location.";

const SweepWorkbook& Ledger() {
  return SweepWorkbooks().front();
}

// Which of the three states the workbook file must be found in.
enum class Kept { kAsItWas, kFirstSave, kReduction };

const sim::WorkbookModel& Expected(const SweepReference& reference, Kept kept) {
  switch (kept) {
    case Kept::kAsItWas:
      return reference.original;
    case Kept::kFirstSave:
      return reference.first_save;
    case Kept::kReduction:
      return reference.reduced;
  }
  return reference.original;
}

const SweepReference& LedgerReference(SweepOptions options) {
  static const SweepReference without_code = ReferenceRun(Ledger(), {true, false});
  static const SweepReference with_code = ReferenceRun(Ledger(), {true, true});
  return options.check2 ? with_code : without_code;
}

// The run's ending and the workbook file, then every promise every run keeps.
void ExpectEnding(const SweepWorkbook& workbook, const SweepReference& reference,
                  const SweepRun& run, const std::string& report, Kept kept,
                  const std::vector<std::string>& left_behind = {}) {
  ASSERT_EQ(run.outcome.messages.size(), 1u);
  EXPECT_EQ(run.outcome.messages.front().text.rfind(report, 0), 0u)
      << run.outcome.messages.front().text;
  ASSERT_TRUE(run.file.has_value()) << run.file_problem;
  EXPECT_TRUE(WithoutFormatting(*run.file) == WithoutFormatting(Expected(reference, kept)))
      << "wbFull is not in the state expected (" << static_cast<int>(kept) << ")";
  for (const std::string& breach : SafetyBreaches(workbook, reference.original, run, left_behind))
    ADD_FAILURE() << breach;
}

bool IsOpen(const SweepRun& run, const std::string& name) {
  const std::vector<std::string>& open = run.outcome.open_workbooks;
  return std::find(open.begin(), open.end(), name) != open.end();
}

TEST(ReadOnlyFolder, TheFirstSaveIsRefusedAndTheWorkbookStaysOpenAsItWas) {
  auto host = std::make_shared<HostileHost>(std::vector<HostileHost::Rule>{
      {"Workbook", "SaveAs", host::AutomationError(1004, kReadOnlyLocation)}});
  WatchedFileSystem files;
  files.Fail(Operation::kDelete, host::AutomationError(70, "Permission denied"));
  files.Fail(Operation::kCreateFolder, host::AutomationError(75, "Path/File access error"));
  RunSetup setup;
  setup.lens = host;
  setup.files = &files;
  const SweepRun run = RunOnce(Ledger(), {true, true}, setup);

  // The run's claim on the folder, made before the save, cannot be deleted either.
  ExpectEnding(Ledger(), LedgerReference({true, true}), run,
               std::string("Error Number : 1004\r\n") + kReadOnlyLocation, Kept::kAsItWas,
               {"xlDummy.xls"});
  // Nothing was safe on disk yet, so nothing was discarded: the user keeps working on it.
  EXPECT_TRUE(IsOpen(run, Ledger().file_name));
}

TEST(ReadOnlyFolder, AFolderThatTurnsReadOnlyAfterTheFirstSaveKeepsThatSave) {
  auto host = std::make_shared<HostileHost>(std::vector<HostileHost::Rule>{
      {"Workbook", "SaveAs", host::AutomationError(1004, kReadOnlyLocation), 1}});
  WatchedFileSystem files;
  files.Fail(Operation::kDelete, host::AutomationError(70, "Permission denied"));
  RunSetup setup;
  setup.lens = host;
  setup.files = &files;
  const SweepRun run = RunOnce(Ledger(), {true, true}, setup);

  ExpectEnding(Ledger(), LedgerReference({true, true}), run,
               std::string("Error Number : 1004\r\n") + kReadOnlyLocation, Kept::kFirstSave,
               {"xlDummy.xls"});
}

TEST(ReadOnlyFolder, AFolderThatRefusesDeletionsReportsTheTemporaryCopyItCouldNotRemove) {
  WatchedFileSystem files;
  files.Fail(Operation::kDelete, host::AutomationError(70, "Permission denied"));
  RunSetup setup;
  setup.files = &files;
  const SweepRun run = RunOnce(Ledger(), {true, false}, setup);

  // The reduction was saved before the copy could not be deleted; the user is told.
  // Excel's backup of the copy (of the run's empty claim it wrote over) cannot go either.
  ExpectEnding(Ledger(), LedgerReference({true, false}), run,
               "Error Number : 70\r\nPermission denied", Kept::kReduction,
               {"xlDummy.xls", "Backup of xlDummy.xlk"});
}

// Moves the folder away and back, as a removable disk pulled and put back.
class VanishingFolder : public host::Lens {
 public:
  // Gone once this many saves have returned (0: before OK).
  explicit VanishingFolder(int after_saves) : after_saves_(after_saves) {}

  void SetBook(const fs::path& book) {
    book_ = book;
    if (after_saves_ == 0) Vanish();
  }
  void Vanish() { fs::rename(book_, Away()); }
  void ComeBack() {
    if (fs::exists(Away())) fs::rename(Away(), book_);
  }

  host::Variant Answer(host::LensedObject&, std::string_view member, host::InvokeKind,
                       host::Variant answer) override {
    if (member == "SaveAs" && ++saves_ == after_saves_) Vanish();
    return answer;
  }

 private:
  fs::path Away() const { return book_.parent_path() / "pulled out"; }

  int after_saves_;
  int saves_ = 0;
  fs::path book_;
};

SweepRun RunWithVanishingFolder(int after_saves) {
  auto vanishing = std::make_shared<VanishingFolder>(after_saves);
  RunSetup setup;
  setup.lens = vanishing;
  setup.around_ok = {[&](const fs::path& book) { vanishing->SetBook(book); },
                     [&](const fs::path&) { vanishing->ComeBack(); }};
  return RunOnce(Ledger(), {true, true}, setup);
}

TEST(MissingFolder, AFolderGoneBeforeOKEndsTheRunWithTheWorkbookOpenAndUnchanged) {
  const SweepRun run = RunWithVanishingFolder(0);
  ExpectEnding(Ledger(), LedgerReference({true, true}), run, "Error Number : 53\r\nFile not found",
               Kept::kAsItWas);
  EXPECT_TRUE(IsOpen(run, Ledger().file_name));
}

TEST(MissingFolder, AFolderGoneAfterTheFirstSaveKeepsThatSave) {
  const SweepRun run = RunWithVanishingFolder(1);
  // The run looks at what the first save wrote at once, and finds nothing.
  // The run's claim on the folder could not be deleted while the folder was away.
  ExpectEnding(Ledger(), LedgerReference({true, true}), run, "Error Number : 53\r\n",
               Kept::kFirstSave, {"xlDummy.xls"});
}

TEST(LockedFile, AnOpenWorkbookOfTheTemporaryCopysNameStopsTheRunAndStaysAsItWas) {
  SweepWorkbook workbook = Ledger();
  workbook.others.push_back({"xlDummy.xls", "bystander.xls", true});
  const SweepRun run = RunOnce(workbook, {true, true});

  // The checks refuse, since the temporary save would overwrite that file: nothing changes.
  EXPECT_TRUE(run.outcome.dialog_loaded) << "a refusal leaves the dialog open";
  ASSERT_EQ(run.outcome.messages.size(), 1u);
  EXPECT_EQ(run.outcome.messages.front().text.rfind("A file named xlDummy.xls is in", 0), 0u)
      << run.outcome.messages.front().text;
  ASSERT_TRUE(run.file.has_value()) << run.file_problem;
  EXPECT_TRUE(WithoutFormatting(*run.file) ==
              WithoutFormatting(LedgerReference({true, true}).original));
  EXPECT_TRUE(test_support::Differences(run.before, run.after).empty());
  EXPECT_TRUE(IsOpen(run, "xlDummy.xls"));
}

struct DiskFullCase {
  const char* label;
  HostileHost::Rule host_rule;  // a host call that fails for want of room
  std::optional<Operation> file_operation = std::nullopt;  // or a file system operation
  Kept kept = Kept::kFirstSave;
};

void PrintTo(const DiskFullCase& value, std::ostream* out) {
  *out << value.label;
}

class DiskFull : public testing::TestWithParam<DiskFullCase> {};

TEST_P(DiskFull, TheRunReportsItAndKeepsTheLastWholeFile) {
  const DiskFullCase& c = GetParam();
  const host::AutomationError full(61, "Disk full");
  auto host = std::make_shared<HostileHost>(std::vector<HostileHost::Rule>{c.host_rule});
  WatchedFileSystem files;
  if (c.file_operation) files.Fail(*c.file_operation, full);
  RunSetup setup;
  setup.lens = host;
  setup.files = &files;
  const SweepRun run = RunOnce(Ledger(), {true, true}, setup);

  ExpectEnding(Ledger(), LedgerReference({true, true}), run, "Error Number : 61\r\nDisk full",
               c.kept);
}

const host::AutomationError kDiskFull(61, "Disk full");
const HostileHost::Rule kNoHostFailure{"Workbook", "NoSuchMember", host::Variant()};

INSTANTIATE_TEST_SUITE_P(
    Writes, DiskFull,
    testing::Values(
        DiskFullCase{"TheFirstSave", {"Workbook", "SaveAs", kDiskFull, 0}, {}, Kept::kAsItWas},
        DiskFullCase{"TheTemporarySave", {"Workbook", "SaveAs", kDiskFull, 1}},
        DiskFullCase{"TheFinalSave", {"Workbook", "SaveAs", kDiskFull, 2}},
        DiskFullCase{"AnExport", {"VBComponent", "Export", kDiskFull, 1}},
        // Module1.txt is the user's, so Module1 is exported into a folder of the run's own.
        DiskFullCase{"TheExportFolder", kNoHostFailure, Operation::kCreateFolder}),
    testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
