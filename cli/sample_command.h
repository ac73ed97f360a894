// corvane sample: writes the bloated sample workbook to a file.
#pragma once

#include <iosfwd>

#include "cli/options.h"

namespace corvane::cli {

// Writes the sample as the substitute Excel saves a workbook, then says where and how big on
// out. Only a new file is created, unless options.force allows replacing a regular file (or
// the regular file a link leads to; the link stays); anything else (a device, a FIFO, a
// folder, a link to one) is never written. Throws platform::RegularFileError with the reason.
void WriteSampleWorkbook(const SampleOptions& options, std::ostream& out);

}  // namespace corvane::cli
