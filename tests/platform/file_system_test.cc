#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
