// What every FileSystem must do, as one suite each implementation instantiates with a test
// bed of its own: POSIX in the native tests, Win32 in the Windows tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

namespace corvane::test_support {

using platform::FileIdentity;
using platform::FileSystem;

// A fresh, empty folder the implementation can reach, and the means to lay files out in it
// and look at it without going through the implementation. Names are below the folder,
// written as the host writes them ("sub\inside.txt").
class FileSystemBed {
 public:
  enum class Kind { kNothing, kFile, kFolder };

  virtual ~FileSystemBed() = default;
  virtual FileSystem& Files() = 0;
  // The folder's host name.
  virtual std::string Folder() const = 0;
  virtual void Write(const std::string& name, const std::string& content) = 0;
  virtual void MakeFolder(const std::string& name) = 0;
  // Writes a file the system hides from Dir ("hidden.xls" made hidden, ".hidden.xls");
  // returns its name.
  virtual std::string WriteHidden(const std::string& content) = 0;
  virtual Kind KindOf(const std::string& name) = 0;
  // Marks the file read-only as the system marks it.
  virtual void MakeReadOnly(const std::string& name) = 0;
  // Puts a new file of that content in the file's place, as a program's safe save does: written
  // beside it, then renamed over it.
  virtual void ReplaceWith(const std::string& name, const std::string& content) = 0;
};

// One instantiation: its name in the test names and how it makes a bed.
struct FileSystemImplementation {
  const char* name;
  std::function<std::unique_ptr<FileSystemBed>()> make_bed;
};

class FileSystemContract : public ::testing::TestWithParam<FileSystemImplementation> {
 protected:
  FileSystemContract();

  // The host name of name below the bed's folder.
  std::string File(const std::string& name) const { return bed_->Folder() + "\\" + name; }

  std::unique_ptr<FileSystemBed> bed_;
  FileSystem& files_;
  std::string hidden_;
};

// The implementation whose bed is a Bed.
template <typename Bed>
FileSystemImplementation ImplementationWith(const char* name) {
  return {name, [] { return std::make_unique<Bed>(); }};
}

inline void PrintTo(const FileSystemImplementation& implementation, std::ostream* out) {
  *out << implementation.name;
}

// For INSTANTIATE_TEST_SUITE_P's name generator: the implementation's name.
std::string ImplementationName(
    const ::testing::TestParamInfo<FileSystemImplementation>& implementation);

}  // namespace corvane::test_support
