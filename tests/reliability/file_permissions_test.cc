// A workbook's permissions and owner through a whole `corvane reduce`, as root and as an
// unprivileged user made for the test: a reduced workbook keeps its mode (and its owner,
// where the process may set it); a workbook the process may not write is read-only, and the
// run ends in its failure report at the first save with the file exactly as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sim/workbook_file.h"
#include "tests/reliability/test_user.h"
#include "tests/reliability/workbook_essence.h"
#include "tests/support/temp_folder.h"

namespace corvane {
namespace {

using test_support::Lost;
using test_support::ProgramRun;
using test_support::RunProgramAs;
using test_support::TestUser;

namespace fs = std::filesystem;

constexpr const char* kBook = "Ledger.xls";  // asks for backups
constexpr uid_t kForeignUid = 12345;         // an owner that is neither root nor the user
constexpr gid_t kForeignGid = 23456;

enum class Who { kRoot, kUser, kForeign };

struct PermissionCase {
  const char* label;
  Who runs;  // kRoot or kUser
  Who owns;  // the workbook's owner (the folder belongs to whoever runs)
  mode_t mode;
  bool reduced;    // else refused as read-only
  Who owns_after;  // a reduced workbook's owner afterwards
};

void PrintTo(const PermissionCase& value, std::ostream* out) {
  *out << value.label;
}

const PermissionCase kCases[] = {
    {"RootPrivateFile", Who::kRoot, Who::kRoot, 0600, true, Who::kRoot},
    {"RootAnotherOwnersFile", Who::kRoot, Who::kForeign, 0640, true, Who::kForeign},
    {"RootReadOnlyFile", Who::kRoot, Who::kRoot, 0444, false, Who::kRoot},
    {"UserPrivateFile", Who::kUser, Who::kUser, 0600, true, Who::kUser},
    {"UserGroupReadableFile", Who::kUser, Who::kUser, 0640, true, Who::kUser},
    {"UserReadOnlyFile", Who::kUser, Who::kUser, 0444, false, Who::kUser},
    // The user may replace it in the folder, but not write it: read-only, as Excel opens it.
    {"UserRootsFileInTheUsersFolder", Who::kUser, Who::kRoot, 0644, false, Who::kRoot},
    // Writable by everyone: reduced, but a user cannot give the new file to root.
    {"UserRootsWorldWritableFile", Who::kUser, Who::kRoot, 0666, true, Who::kUser},
};

struct FileFacts {
  bool exists = false;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

FileFacts FactsOf(const fs::path& file) {
  struct stat facts {};
  if (::stat(file.c_str(), &facts) != 0) return {};
  return {true, static_cast<mode_t>(facts.st_mode & 07777), facts.st_uid, facts.st_gid};
}

class FilePermissions : public testing::TestWithParam<PermissionCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "owners and read-only files need root to be set up";
    if (GetParam().runs == Who::kUser) {
      std::string why_not;
      user_ = TestUser::Create(why_not);
      if (user_ == nullptr) GTEST_SKIP() << "no unprivileged user to run as: " << why_not;
    }
  }

  uid_t UidOf(Who who) const {
    return who == Who::kRoot ? 0 : who == Who::kUser ? user_->uid() : kForeignUid;
  }
  gid_t GidOf(Who who) const {
    return who == Who::kRoot ? 0 : who == Who::kUser ? user_->gid() : kForeignGid;
  }

  std::unique_ptr<TestUser> user_;
};

TEST_P(FilePermissions, TheModeAndOwnerAreKeptOrTheReadOnlyFileIsLeftAlone) {
  const PermissionCase& c = GetParam();
  // scratch/ (the program's output, root's), book/ and config/ (whoever runs).
  const test_support::TempFolder scratch("corvane-owners");
  const std::string base = scratch.path().string();
  const fs::path book = fs::path(base) / "book", config = fs::path(base) / "config";
  fs::create_directories(book);
  fs::create_directories(config);
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  for (const fs::path& folder : {book, config})
    ASSERT_EQ(::chown(folder.c_str(), UidOf(c.runs), GidOf(c.runs)), 0);

  const std::string original =
      test_support::ReadWholeFile(fs::path(CORVANE_TEST_DATA) / "ledger.xls");
  const fs::path file = book / kBook;
  { std::ofstream(file, std::ios::binary) << original; }
  ASSERT_EQ(::chown(file.c_str(), UidOf(c.owns), GidOf(c.owns)), 0);
  ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
  const test_support::FolderSnapshot before = test_support::Snapshot(book);
  const FileFacts facts_before = FactsOf(file);

  const ProgramRun run = RunProgramAs(c.runs == Who::kUser ? user_.get() : nullptr,
                                      {CORVANE_PROGRAM, "reduce", "--yes",
                                       "--remove-excess-formatting", "--clean-code-modules", kBook},
                                      book, config, base);

  if (c.reduced) {
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    const sim::WorkbookModel reduced = sim::ReadWorkbookFile(file.string());
    EXPECT_TRUE(Lost(sim::ParseWorkbookJson(original), reduced).empty());
    EXPECT_NE(test_support::ReadWholeFile(file), original);
    const FileFacts after = FactsOf(file);
    EXPECT_EQ(after.mode, c.mode);
    EXPECT_EQ(after.uid, UidOf(c.owns_after));
    // The backup holds the file as it was before the run's last save, with its mode.
    const FileFacts backup = FactsOf(book / "Backup of Ledger.xlk");
    EXPECT_TRUE(backup.exists);
    EXPECT_EQ(backup.mode, c.mode);
    for (const auto& [name, content] : test_support::Snapshot(book))
      EXPECT_TRUE(name == kBook || name == "Backup of Ledger.xlk") << "left behind: " << name;
  } else {
    // Refused by the checks, before Excel's settings or any file change.
    EXPECT_EQ(run.exit_status, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("This workbook is read-only"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Error Number"), std::string::npos) << run.out;
    for (const std::string& difference :
         test_support::Differences(before, test_support::Snapshot(book)))
      ADD_FAILURE() << difference;
    const FileFacts after = FactsOf(file);
    EXPECT_EQ(after.mode, facts_before.mode);
    EXPECT_EQ(after.uid, facts_before.uid);
    EXPECT_EQ(after.gid, facts_before.gid);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, FilePermissions, testing::ValuesIn(kCases),
                         testing::PrintToStringParamName());

TEST(TestUserCleanUp, AUserMadeForATestIsGoneAfterIt) {
  std::string why_not;
  std::string name;
  {
    std::unique_ptr<TestUser> user = TestUser::Create(why_not);
    if (user == nullptr) GTEST_SKIP() << "no unprivileged user: " << why_not;
    name = user->name();
    EXPECT_NE(::getpwnam(name.c_str()), nullptr);
  }
  EXPECT_EQ(::getpwnam(name.c_str()), nullptr) << name << " is still a user";
}

}  // namespace
}  // namespace corvane
