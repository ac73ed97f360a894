#include "excel_batch/workbook_files.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "command_line/argument_reader.h"
#include "host/workbook_file_name.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

namespace fs = std::filesystem;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

bool IsWorkbook(const fs::path& file) {
  return host::IsWorkbookFileName(Utf16ToUtf8(file.filename().wstring()));
}

std::vector<fs::path> FolderWorkbooks(const fs::path& folder, bool recurse) {
  std::vector<fs::path> files;
  std::error_code error;
  auto add = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file(error) && IsWorkbook(entry.path())) files.push_back(entry.path());
  };
  if (recurse) {
    for (const auto& entry : fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, error))
      add(entry);
  } else {
    for (const auto& entry : fs::directory_iterator(folder, error)) add(entry);
  }
  if (error)
    throw command_line::UsageError("cannot list the folder " + Utf16ToUtf8(folder.wstring()) +
                                   ": " + error.message());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return FoldedName(a.wstring()) < FoldedName(b.wstring());
  });
  return files;
}

}  // namespace

std::wstring FoldedName(std::wstring name) {
  CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
  return name;
}

std::vector<std::string> WorkbookFiles(const std::vector<std::string>& paths, bool recurse) {
  std::vector<std::string> files;
  std::set<std::wstring> seen;
  auto add = [&](const fs::path& file) {
    const std::wstring name = file.lexically_normal().wstring();
    if (seen.insert(FoldedName(name)).second) files.push_back(Utf16ToUtf8(name));
  };
  for (const std::string& given : paths) {
    std::error_code error;
    const fs::path path = fs::absolute(fs::path(Utf8ToUtf16(given)), error);
    if (error) throw command_line::UsageError(given + ": " + error.message());
    if (fs::is_directory(path, error)) {
      for (const fs::path& file : FolderWorkbooks(path, recurse)) add(file);
    } else if (fs::is_regular_file(path, error)) {
      add(path);
    } else {
      throw command_line::UsageError(given + ": no such workbook or folder");
    }
  }
  return files;
}

}  // namespace corvane::excel_batch
