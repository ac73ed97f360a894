#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <random>
#else
#include <stdlib.h>
#endif

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace corvane::test_support {
namespace fs = std::filesystem;
namespace {

// A folder whose name was free: made by this call, so no other test, run or user has it.
fs::path MakeUniqueFolder(const std::string& prefix) {
#ifdef _WIN32
  std::random_device random;
  for (;;) {
    const fs::path folder =
        fs::temp_directory_path() / FromUtf8(prefix + "-" + std::to_string(random()));
    if (fs::create_directory(folder)) return folder;
  }
#else
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  return pattern;
#endif
}

// A test may leave a file read-only or a folder closed, which would stop the removal.
void MakeRemovable(const fs::directory_entry& entry) {
  std::error_code ignored;
#ifdef _WIN32
  (void)ignored;
  SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  if (entry.symlink_status(ignored).type() == fs::file_type::directory)
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
#endif
}

}  // namespace

fs::path FromUtf8(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TempFolder::TempFolder(const std::string& prefix, const std::string& nested)
    : root_(MakeUniqueFolder(prefix)), path_(nested.empty() ? root_ : root_ / FromUtf8(nested)) {
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  MakeRemovable(fs::directory_entry(root_, ignored));
  for (fs::recursive_directory_iterator entry(root_, ignored), end; entry != end;
       entry.increment(ignored))
    MakeRemovable(*entry);
  fs::remove_all(root_, ignored);
}

std::string TempFolder::host_path() const {
  return ToUtf8(path_);
}

fs::path TempFolder::Native(const std::string& name) const {
  return path_ / FromUtf8(name);
}

bool TempFolder::Has(const std::string& name) const {
  std::error_code error;
  return fs::exists(fs::symlink_status(Native(name), error));
}

std::string TempFolder::Read(const std::string& name) const {
  return ReadWholeFile(Native(name));
}

void TempFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(Native(name), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + ToUtf8(Native(name)));
}

FolderSnapshot TempFolder::Contents() const {
  return Snapshot(path_);
}

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + ToUtf8(file));
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

FolderSnapshot Snapshot(const fs::path& folder) {
  FolderSnapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = ToUtf8(fs::relative(entry.path(), folder));
    snapshot[relative] = entry.is_directory() ? "<folder>" : ReadWholeFile(entry.path());
  }
  return snapshot;
}

std::vector<std::string> Differences(const FolderSnapshot& before, const FolderSnapshot& after) {
  std::vector<std::string> lines;
  for (const auto& [name, content] : before) {
    auto found = after.find(name);
    if (found == after.end())
      lines.push_back("gone: " + name);
    else if (found->second != content)
      lines.push_back("changed: " + name);
  }
  for (const auto& [name, content] : after)
    if (!before.contains(name)) lines.push_back("new: " + name);
  return lines;
}

}  // namespace corvane::test_support
