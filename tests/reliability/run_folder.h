// A workbook's folder for one run, nested inside a scratch tree of its own, so that a file
// written or deleted beside or above the folder shows up as well.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace corvane::reliability {

// Every entry below a folder by its path relative to that folder: a file's content, or
// "<folder>" for a folder.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot Snapshot(const std::filesystem::path& folder);

// What differs between two snapshots, one line per entry ("changed: a.xls", "new: b.txt",
// "gone: c.txt"); empty when they are the same.
std::vector<std::string> Differences(const FolderSnapshot& before, const FolderSnapshot& after);

class RunFolder {
 public:
  // book_folder is the name of the workbook's folder; it may hold spaces and any letters.
  explicit RunFolder(const std::string& book_folder = "Bücher und Daten");
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  // The scratch tree's root: two levels above the workbook's folder.
  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& book() const { return book_; }
  // A file of the workbook's folder as the host names it.
  std::string HostFile(const std::string& name) const { return (book_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path root_;
  std::filesystem::path book_;
};

std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace corvane::reliability
