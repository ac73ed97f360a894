#include "tests/reliability/run_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace corvane::reliability {
namespace fs = std::filesystem;

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

FolderSnapshot Snapshot(const fs::path& folder) {
  FolderSnapshot snapshot;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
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

RunFolder::RunFolder(const std::string& book_folder) {
  std::string pattern = (fs::temp_directory_path() / "corvane-reliability-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  book_ = root_ / "outer folder" / book_folder;
  fs::create_directories(book_);
}

RunFolder::~RunFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void RunFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(book_ / name, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + (book_ / name).string());
}

std::string RunFolder::Read(const std::string& name) const {
  return ReadWholeFile(book_ / name);
}

}  // namespace corvane::reliability
