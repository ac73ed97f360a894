#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_calls.h"

namespace corvane::platform::file_calls {
namespace fs = std::filesystem;

static_assert(sizeof(uid_t) <= sizeof(uint32_t) && sizeof(gid_t) <= sizeof(uint32_t));

int ReadFacts(const fs::path& path, FileFacts& facts) {
  struct stat found {};
  if (::stat(path.c_str(), &found) != 0) return -1;
  facts.regular = S_ISREG(found.st_mode);
  facts.mode = found.st_mode & 07777;
  facts.owner = found.st_uid;
  facts.group = found.st_gid;
  return 0;
}

int CreateNew(const fs::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
}

int OpenToRead(const fs::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

std::ptrdiff_t ReadSome(int descriptor, char* buffer, std::size_t size) {
  return ::read(descriptor, buffer, size);
}

std::ptrdiff_t WriteSome(int descriptor, const char* bytes, std::size_t size) {
  return ::write(descriptor, bytes, size);
}

int Sync(int descriptor) {
  return ::fsync(descriptor);
}

int Close(int descriptor) {
  return ::close(descriptor);
}

// A process that may not give a file away (not root) may still keep a group it belongs to.
int KeepOwner(int descriptor, const FileFacts& old) {
  struct stat now {};
  if (::fstat(descriptor, &now) != 0) return -1;
  if (now.st_uid == old.owner && now.st_gid == old.group) return 0;
  if (::fchown(descriptor, old.owner, old.group) != 0 && errno == EPERM)
    (void)::fchown(descriptor, static_cast<uid_t>(-1), old.group);
  return 0;
}

int KeepMode(int descriptor, const FileFacts& old) {
  return ::fchmod(descriptor, old.mode);
}

int HardLink(const fs::path& from, const fs::path& to) {
  return ::link(from.c_str(), to.c_str());
}

int RenameOver(const fs::path& from, const fs::path& to) {
  return ::rename(from.c_str(), to.c_str());
}

// A file system that cannot sync a folder says EINVAL (or ENOTSUP).
int SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = ::fsync(fd);
  if (result != 0 && (errno == EINVAL || errno == ENOTSUP)) result = 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return result;
}

int Remove(const fs::path& path) {
  return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

bool IsUnwritable(const fs::path& path) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return false;
  return (facts.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace corvane::platform::file_calls
