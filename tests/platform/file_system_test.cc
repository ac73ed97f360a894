#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace corvane::platform
