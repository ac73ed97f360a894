// Host file names use the backslash as folder separator, as Excel does on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace corvane::platform {

// The host file name as this platform's file system spells it: on POSIX every backslash
// becomes a slash (so a POSIX file name cannot hold a backslash of its own); on Windows the
// name is unchanged.
std::string NativePath(const std::string& host_file_name);

// The same name as a path, its text read as UTF-8 on every platform. A path made from a
// plain std::string would read it in the ANSI code page on Windows, where every name beyond
// ASCII then names another file or none.
std::filesystem::path NativeFilePath(const std::string& host_file_name);

// A path's name in UTF-8, as the core's texts are (path::string() is the ANSI code page on
// Windows).
std::string PathText(const std::filesystem::path& path);

}  // namespace corvane::platform
