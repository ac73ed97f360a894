// A test's own folder: made fresh under the system's temporary folder and removed, with
// everything in it, at the end. Names are UTF-8 on every system.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::test_support {

// Every entry below a folder by its path relative to that folder: a file's content, or
// "<folder>" for a folder.
using FolderSnapshot = std::map<std::string, std::string>;

class TempFolder {
 public:
  // The new folder's name is prefix and a unique ending. nested names the test's folder below
  // it ("outer folder/Books"), made with it, so that a file written beside or above the test's
  // folder is still inside what the test owns; empty, the new folder is the test's folder.
  explicit TempFolder(const std::string& prefix = "corvane-test", const std::string& nested = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The new folder: the whole tree the test owns.
  const std::filesystem::path& root() const { return root_; }
  // The test's folder (root() unless nested named one below it).
  const std::filesystem::path& path() const { return path_; }
  // The test's folder as the host names it (a workbook's Path there), and a file in it
  // (FullName): the folder, "\" and the name.
  std::string host_path() const;
  std::string HostFile(const std::string& name) const { return host_path() + "\\" + name; }
  // A file or folder of the test's folder as this system names it.
  std::filesystem::path Native(const std::string& name) const;

  bool Has(const std::string& name) const;
  // Throws std::runtime_error when the file cannot be read or written.
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& content) const;
  // Every entry of the test's folder (Snapshot), for "nothing changed" checks.
  FolderSnapshot Contents() const;

 private:
  std::filesystem::path root_;
  std::filesystem::path path_;
};

// The folder's entries, below it at any depth.
FolderSnapshot Snapshot(const std::filesystem::path& folder);

// What differs between two snapshots, one line per entry ("changed: a.xls", "new: b.txt",
// "gone: c.txt"); empty when they are the same.
std::vector<std::string> Differences(const FolderSnapshot& before, const FolderSnapshot& after);

// Throws std::runtime_error when the file cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

// A UTF-8 name as this system names it, and back.
std::filesystem::path FromUtf8(const std::string& name);
std::string ToUtf8(const std::filesystem::path& path);

}  // namespace corvane::test_support
