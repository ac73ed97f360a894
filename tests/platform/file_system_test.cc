#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "host/automation_error.h"
#include "platform/posix/posix_file_system.h"
#include "tests/platform/file_system_contract.h"
#include "tests/support/temp_folder.h"

namespace corvane::platform {
namespace {
namespace fs = std::filesystem;

using test_support::FileSystemBed;
using test_support::FileSystemContract;

// A temporary folder, laid out with std::filesystem; a dot file is the hidden one.
class PosixBed : public FileSystemBed {
 public:
  FileSystem& Files() override { return files_; }
  std::string Folder() const override { return dir_.host_path(); }
  void Write(const std::string& name, const std::string& content) override {
    std::ofstream(Native(name)) << content;
  }
  void MakeFolder(const std::string& name) override { fs::create_directory(Native(name)); }
  std::string WriteHidden(const std::string& content) override {
    Write(".hidden.txt", content);
    return ".hidden.txt";
  }
  Kind KindOf(const std::string& name) override {
    const fs::path path = Native(name);
    if (fs::is_directory(path)) return Kind::kFolder;
    return fs::exists(path) ? Kind::kFile : Kind::kNothing;
  }
  void MakeReadOnly(const std::string& name) override {
    fs::permissions(Native(name),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  void ReplaceWith(const std::string& name, const std::string& content) override {
    Write("replacement.tmp", content);
    fs::rename(Native("replacement.tmp"), Native(name));
  }

 private:
  fs::path Native(std::string name) const {
    std::replace(name.begin(), name.end(), '\\', '/');
    return dir_.path() / name;
  }

  test_support::TempFolder dir_;
  PosixFileSystem files_;
};

INSTANTIATE_TEST_SUITE_P(Posix, FileSystemContract,
                         ::testing::Values(test_support::ImplementationWith<PosixBed>("Posix")),
                         test_support::ImplementationName);

// Kill of a folder's name: the file is not found.
TEST(PosixFileSystem, DeleteOfAFolderIsAFileNotFound) {
  PosixBed bed;
  bed.MakeFolder("folder.xls");
  try {
    bed.Files().Delete(bed.Folder() + "\\folder.xls");
    FAIL() << "deleted a folder";
  } catch (const host::AutomationError& error) {
    EXPECT_EQ(error.Number(), 53);
  }
  EXPECT_EQ(bed.KindOf("folder.xls"), FileSystemBed::Kind::kFolder);
}

}  // namespace
}  // namespace corvane::platform

namespace corvane::platform {
namespace {

// A name the system cannot look up (a folder that loops back on itself, or one the user may not
// look into) is not a name that is free: asking whether something bears it fails with 75, so
// that no caller takes "cannot tell" for "not there". A missing folder is still "not there".
TEST(PosixFileSystem, CannotTellIsAFailureNotAnAnswer) {
  const test_support::TempFolder scratch;
  const fs::path& dir = scratch.path();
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
}

}  // namespace
}  // namespace corvane::platform
