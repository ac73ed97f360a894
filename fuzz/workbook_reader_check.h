// What the substitute Excel's workbook reader must do with any bytes at all, checked once per
// input: by the fuzz target, and by the corpus replay in the ordinary test build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane::fuzz {

// Reads the bytes as a workbook file (".xls" limits). They must either be refused with a
// WorkbookFormatError that says what is wrong, or give a workbook that Excel can hold and
// whose file, written and read again, is that workbook. Returns what went wrong, if anything.
std::optional<std::string> CheckWorkbookText(std::string_view bytes);

}  // namespace corvane::fuzz
