#include "scratch_folder.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "host/win32/utf16.h"
#include "test_paths.h"

namespace corvane::testing {

ScratchFolder::ScratchFolder() {
  static int counter = 0;
  path_ = host::win32::Utf16ToUtf8(TestFolder()) + "\\scratch-" +
          std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  std::filesystem::create_directories(host::win32::Utf8ToUtf16(path_));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  const std::filesystem::path folder(host::win32::Utf8ToUtf16(path_));
  // Attributes set by a test would stop the removal.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
    SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  std::filesystem::remove_all(folder, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(std::filesystem::path(host::win32::Utf8ToUtf16(File(name))), std::ios::binary);
  out << content;
}

}  // namespace corvane::testing
