// Host file names use the backslash as folder separator, as Excel does on Windows.
#pragma once

#include <string>

namespace corvane::platform {

// The host file name as this platform's file system spells it: on POSIX every backslash
// becomes a slash (so a POSIX file name cannot hold a backslash of its own); on Windows the
// name is unchanged.
std::string NativePath(const std::string& host_file_name);

}  // namespace corvane::platform
