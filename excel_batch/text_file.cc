#include "excel_batch/text_file.h"

#include <filesystem>
#include <fstream>

#include "winapi/utf16.h"

namespace corvane::excel_batch {

bool WriteTextFile(const std::string& file_name, std::string_view text) {
  std::ofstream file(std::filesystem::path(winapi::Utf8ToUtf16(file_name)), std::ios::trunc);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace corvane::excel_batch
