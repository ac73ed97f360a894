// Every step of the substitute Excel's save made to fail in turn, and the process ended just
// before each, with and without backups, over an existing workbook and a new one: the
// workbook's name holds its old content or the new, never anything else or nothing, a failed
// save leaves no file of its own behind, and the backup holds the previous backup or the
// previous file.
#include "sim/atomic_save.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "tests/reliability/fault_sweep.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::BookFolder;

namespace fs = std::filesystem;

constexpr const char* kBook = "Book.xls";
constexpr const char* kBackup = "Backup of Book.xlk";
const std::string kOldBackup = "the backup of an earlier save";

// The old file as a user left it: a password the save drops, so the new content differs.
std::string OldContent(bool backup) {
  return std::string(R"({"format": "corvane-workbook", "version": 1, "openPassword": "secret", )") +
         R"("createBackup": )" + (backup ? "true" : "false") +
         R"(, "sheets": [{"name": "Data", "cells": {"A1": "old"}}]})";
}

struct SaveCase {
  const char* label;
  bool backup;         // the workbook asks for "Backup of NAME.xlk"
  bool existing;       // a file of the workbook's name is there before the save
  bool links_refused;  // the file system refuses hard links, so the backup is copied
};

void PrintTo(const SaveCase& value, std::ostream* out) {
  *out << value.label;
}

const SaveCase kCases[] = {
    {"NewFile", false, false, false},
    {"NewFileWithBackup", true, false, false},
    {"OverTheOldFile", false, true, false},
    {"OverTheOldFileWithBackup", true, true, false},
    {"OverTheOldFileWithACopiedBackup", true, true, true},
};

// Where a save is stopped: at one arrival at a step, failing there or killed before it.
struct SaveInterruption {
  sim::SaveStep step;
  int skip;  // earlier arrivals at that step that pass
  sim::SaveStepFault::Kind kind;
};

// Opens the old file (or makes a new workbook) and saves it over Book.xls without passwords,
// as the run's first save does; the held faults decide how far it gets. Returns the steps the
// save reached; throws what SaveAs throws.
std::vector<sim::SaveStep> Save(const test_support::TempFolder& folder, const SaveCase& c,
                                std::optional<SaveInterruption> fault) {
  // Observes every step; never strikes.
  sim::SaveStepFault watch(sim::SaveStep::kCreateTemporary, sim::SaveStepFault::Kind::kFail, 0,
                           INT_MAX);
  std::optional<sim::SaveStepFault> refuse_links;
  if (c.links_refused)
    refuse_links.emplace(sim::SaveStep::kLinkBackup, sim::SaveStepFault::Kind::kFail, EPERM, 0);
  std::optional<sim::SaveStepFault> injected;
  if (fault) injected.emplace(fault->step, fault->kind, EIO, fault->skip);

  sim::Excel excel;
  host::Workbook workbook(c.existing ? excel.OpenWorkbook(folder.Native(kBook).string())
                                     : excel.NewWorkbookFromJson(OldContent(c.backup)));
  workbook.SaveAs(folder.Native(kBook).string(), "", "");
  return watch.steps_reached();
}

void Prepare(const test_support::TempFolder& folder, const SaveCase& c) {
  if (c.existing) folder.Write(kBook, OldContent(c.backup));
  folder.Write(kBackup, kOldBackup);
}

std::string InterruptionName(const SaveInterruption& fault) {
  return std::string(fault.kind == sim::SaveStepFault::Kind::kKill ? "killed before " : "") +
         std::string(sim::SaveStepName(fault.step)) + " (arrival " +
         std::to_string(fault.skip + 1) + ")";
}

bool IsOwnTemporary(const std::string& name) {
  return name.rfind("~corvane-", 0) == 0;
}

// The folder after a save that failed or was cut short, against what it may hold.
void ExpectOldOrNew(const test_support::TempFolder& folder, const SaveCase& c,
                    const std::string& new_content, bool finished, bool killed) {
  const test_support::FolderSnapshot after = test_support::Snapshot(folder.path());
  std::string old = c.existing ? OldContent(c.backup) : "";
  auto book = after.find(kBook);
  if (finished) {
    ASSERT_NE(book, after.end()) << "no file under the workbook's name after a finished save";
    EXPECT_EQ(book->second, new_content);
  } else if (c.existing) {
    ASSERT_NE(book, after.end()) << "no file under the workbook's name";
    EXPECT_TRUE(book->second == old || book->second == new_content)
        << "the workbook's name holds neither the old nor the new content";
  } else if (book != after.end()) {
    EXPECT_EQ(book->second, new_content) << "a new workbook's name holds a part of it";
  }
  auto backup = after.find(kBackup);
  ASSERT_NE(backup, after.end()) << "the backup is gone";
  EXPECT_TRUE(backup->second == kOldBackup || (c.backup && c.existing && backup->second == old))
      << "the backup holds neither the earlier backup nor the previous file";
  for (const auto& [name, content] : after) {
    if (name == kBook || name == kBackup) continue;
    EXPECT_TRUE(killed && IsOwnTemporary(name)) << "left behind: " << name;
  }
}

class AtomicSave : public testing::TestWithParam<SaveCase> {};

// The save without faults: the steps it takes, each with the arrivals at it before (the
// copied backup creates, writes and syncs a file of its own too), and the new content.
struct Reference {
  std::vector<SaveInterruption> steps;
  std::string new_content;
};

Reference ReferenceSave(const SaveCase& c, sim::SaveStepFault::Kind kind) {
  const test_support::TempFolder folder = BookFolder();
  Prepare(folder, c);
  Reference reference;
  std::map<sim::SaveStep, int> arrivals;
  for (sim::SaveStep step : Save(folder, c, std::nullopt))
    reference.steps.push_back({step, arrivals[step]++, kind});
  reference.new_content = folder.Read(kBook);
  EXPECT_NE(reference.new_content, OldContent(c.backup));
  ExpectOldOrNew(folder, c, reference.new_content, true, false);
  if (c.backup && c.existing) {
    EXPECT_EQ(folder.Read(kBackup), OldContent(c.backup));
  }
  return reference;
}

TEST_P(AtomicSave, EveryStepFailingLeavesTheOldFileOrTheNewUnderItsName) {
  const SaveCase& c = GetParam();
  const Reference reference = ReferenceSave(c, sim::SaveStepFault::Kind::kFail);
  const std::string& new_content = reference.new_content;
  ASSERT_GE(reference.steps.size(), 5u);
  RecordProperty("faulted_saves", static_cast<int>(reference.steps.size()));
  for (const SaveInterruption& fault : reference.steps) {
    const sim::SaveStep step = fault.step;
    const std::string trace = InterruptionName(fault);
    SCOPED_TRACE(trace);
    const test_support::TempFolder folder = BookFolder();
    Prepare(folder, c);
    bool failed = false;
    try {
      Save(folder, c, fault);
    } catch (const host::AutomationError& error) {
      failed = true;
      EXPECT_EQ(error.Number(), 1004);
      EXPECT_NE(error.Description().find(folder.Native(kBook).string()), std::string::npos)
          << error.Description();
      // The system's reason, not a guess that the file is read-only.
      EXPECT_NE(error.Description().find(std::strerror(EIO)), std::string::npos)
          << error.Description();
    }
    // A process that may not set an owner keeps its own, and a backup that cannot be linked
    // is copied: the save goes on. A folder that cannot be synced after the rename holds the
    // new file all the same: the save is done and never reported as failed.
    EXPECT_EQ(failed, step != sim::SaveStep::kKeepOwner && step != sim::SaveStep::kLinkBackup &&
                          step != sim::SaveStep::kSyncFolder);
    ExpectOldOrNew(folder, c, new_content, !failed, false);
    if (failed && c.existing) {
      EXPECT_EQ(folder.Read(kBook), OldContent(c.backup));
    }
  }
}

TEST_P(AtomicSave, AProcessKilledBeforeAnyStepLeavesTheOldFileOrTheNewUnderItsName) {
  const SaveCase& c = GetParam();
  const Reference reference = ReferenceSave(c, sim::SaveStepFault::Kind::kKill);
  const std::string& new_content = reference.new_content;
  for (const SaveInterruption& fault : reference.steps) {
    const std::string trace = InterruptionName(fault);
    SCOPED_TRACE(trace);
    const test_support::TempFolder folder = BookFolder();
    Prepare(folder, c);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        Save(folder, c, fault);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), sim::SaveStepFault::kKilledAtStep) << "not killed there";
    ExpectOldOrNew(folder, c, new_content, false, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, AtomicSave, testing::ValuesIn(kCases),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
