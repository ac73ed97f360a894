#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "host/automation_error.h"
#include "platform/posix/posix_file_system.h"

namespace corvane::platform {
namespace {
namespace fs = std::filesystem;

TEST(PosixFileSystem, MeasuresFindsAndDeletesByHostFileName) {
  char pattern[] = "/tmp/corvane-files-XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  { std::ofstream(dir / "Book 1.xls") << std::string(2560, 'x'); }
  { std::ofstream(dir / ".hidden") << "x"; }
  fs::create_directory(dir / "folder.xls");
  const std::string host_dir = dir.string();

  PosixFileSystem files;
  EXPECT_EQ(files.Length(host_dir + "\\Book 1.xls"), 2560);
  EXPECT_TRUE(files.OrdinaryFileExists(host_dir + "\\Book 1.xls"));
  EXPECT_FALSE(files.OrdinaryFileExists(host_dir + "\\.hidden"));
  EXPECT_FALSE(files.OrdinaryFileExists(host_dir + "\\folder.xls"));
  EXPECT_FALSE(files.OrdinaryFileExists(host_dir + "\\absent.xls"));

  files.Delete(host_dir + "\\Book 1.xls");
  EXPECT_FALSE(fs::exists(dir / "Book 1.xls"));
  for (const char* absent : {"\\Book 1.xls", "\\folder.xls"}) {
    try {
      files.Delete(host_dir + absent);
      FAIL() << absent;
    } catch (const host::AutomationError& error) {
      EXPECT_EQ(error.Number(), 53);
    }
  }
  EXPECT_THROW(files.Length(host_dir + "\\absent"), host::AutomationError);
  fs::remove_all(dir);
}

TEST(PosixFileSystem, SeesEveryEntryAndMakesAndRemovesFolders) {
  char pattern[] = "/tmp/corvane-folders-XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  { std::ofstream(dir / ".hidden.txt") << "x"; }
  const std::string host_dir = dir.string();

  PosixFileSystem files;
  EXPECT_TRUE(files.EntryExists(host_dir + "\\.hidden.txt"));
  EXPECT_FALSE(files.EntryExists(host_dir + "\\absent.txt"));

  const std::string folder = host_dir + "\\export 1";
  files.CreateFolder(folder);
  EXPECT_TRUE(fs::is_directory(dir / "export 1"));
  EXPECT_TRUE(files.EntryExists(folder));
  EXPECT_FALSE(files.OrdinaryFileExists(folder));

  struct Refusal {
    const char* what;
    std::function<void()> call;
    int32_t number;
  };
  { std::ofstream(dir / "export 1" / "Module1.txt") << "x"; }
  const Refusal refusals[] = {
      {"folder exists", [&] { files.CreateFolder(folder); }, 75},
      {"parent missing", [&] { files.CreateFolder(host_dir + "\\none\\sub"); }, 76},
      {"not empty", [&] { files.RemoveFolder(folder); }, 75},
      {"missing", [&] { files.RemoveFolder(host_dir + "\\none"); }, 76},
      {"a file", [&] { files.RemoveFolder(host_dir + "\\.hidden.txt"); }, 76},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    try {
      refusal.call();
      ADD_FAILURE() << "not refused";
    } catch (const host::AutomationError& error) {
      EXPECT_EQ(error.Number(), refusal.number);
    }
  }
  files.Delete(folder + "\\Module1.txt");
  files.RemoveFolder(folder);
  EXPECT_FALSE(fs::exists(dir / "export 1"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corvane::platform

namespace corvane::platform {
namespace {

// A name the system cannot look up (a folder that loops back on itself, or one the user may not
// look into) is not a name that is free: asking whether something bears it fails with 75, so
// that no caller takes "cannot tell" for "not there". A missing folder is still "not there".
TEST(PosixFileSystem, CannotTellIsAFailureNotAnAnswer) {
  char pattern[] = "/tmp/corvane-unknown-XXXXXX";
  fs::path dir = ::mkdtemp(pattern);
  fs::create_symlink("loop", dir / "loop");
  { std::ofstream(dir / "plain.txt") << "x"; }
  const std::string host_dir = dir.string();

  PosixFileSystem files;
  for (const std::function<bool(const std::string&)>& exists :
       std::vector<std::function<bool(const std::string&)>>{
           [&](const std::string& name) { return files.OrdinaryFileExists(name); },
           [&](const std::string& name) { return files.EntryExists(name); }}) {
    try {
      exists(host_dir + "\\loop\\xlDummy.xls");
      ADD_FAILURE() << "a looping folder answered";
    } catch (const host::AutomationError& error) {
      EXPECT_EQ(error.Number(), 75);
    }
    EXPECT_FALSE(exists(host_dir + "\\absent\\xlDummy.xls"));
    EXPECT_FALSE(exists(host_dir + "\\plain.txt\\xlDummy.xls"));
  }

  if (::geteuid() != 0) {
    fs::create_directory(dir / "closed");
    { std::ofstream(dir / "closed" / "xlDummy.xls") << "x"; }
    fs::permissions(dir / "closed", fs::perms::none);
    EXPECT_THROW(files.OrdinaryFileExists(host_dir + "\\closed\\xlDummy.xls"),
                 host::AutomationError);
    fs::permissions(dir / "closed", fs::perms::owner_all);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corvane::platform
