// corvane sample: writes the bloated sample workbook to a file.
#pragma once

#include <iosfwd>
#include <string>

namespace corvane::cli {

// Writes the sample as the substitute Excel saves a workbook, then says where and how big on
// out. Throws host::AutomationError when the file cannot be written.
void WriteSampleWorkbook(const std::string& path, std::ostream& out);

}  // namespace corvane::cli
