// A text corvane.exe writes to a file the user named (--json), replacing what was there.
#pragma once

#include <string>
#include <string_view>

namespace corvane::excel_batch {

// file_name is UTF-8; false when the file could not be written in full.
bool WriteTextFile(const std::string& file_name, std::string_view text);

}  // namespace corvane::excel_batch
