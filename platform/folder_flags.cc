#include "platform/folder_flags.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace corvane::platform {

#ifdef __linux__
bool FolderRefusesReplacing(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  ::close(fd);
  return read && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}
#else
bool FolderRefusesReplacing(const std::filesystem::path&) {
  return false;
}
#endif

}  // namespace corvane::platform
