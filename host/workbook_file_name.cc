#include "host/workbook_file_name.h"

#include <array>

#include "host/ascii.h"

namespace corvane::host {

bool IsWorkbookFileName(std::string_view file_name) {
  static constexpr std::array<std::string_view, 7> kExtensions = {"xls", "xlsx", "xlsm", "xlsb",
                                                                  "xlt", "xltx", "xltm"};
  const std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos || file_name.starts_with("~$")) return false;
  const std::string_view extension = file_name.substr(dot + 1);
  for (std::string_view known : kExtensions)
    if (SameTextIgnoringCase(extension, known)) return true;
  return false;
}

}  // namespace corvane::host
