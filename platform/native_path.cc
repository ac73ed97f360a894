#include "platform/native_path.h"

#include <algorithm>

namespace corvane::platform {

std::string NativePath(const std::string& host_file_name) {
#ifdef _WIN32
  return host_file_name;
#else
  std::string path = host_file_name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
#endif
}

std::filesystem::path NativeFilePath(const std::string& host_file_name) {
  const std::string native = NativePath(host_file_name);
  // On POSIX the bytes are kept as they are, UTF-8 or not.
  return std::filesystem::path(std::u8string(native.begin(), native.end()));
}

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace corvane::platform
