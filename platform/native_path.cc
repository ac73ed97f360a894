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

}  // namespace corvane::platform
