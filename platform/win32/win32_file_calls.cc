#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/file_calls.h"

namespace corvane::platform::file_calls {
namespace fs = std::filesystem;

int ReadFacts(const fs::path& path, FileFacts& facts) {
  struct _stat64 found {};
  if (::_wstat64(path.c_str(), &found) != 0) return -1;
  facts = {};
  facts.regular = (found.st_mode & _S_IFMT) == _S_IFREG;
  return 0;
}

int CreateNew(const fs::path& path) {
  return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}

int OpenToRead(const fs::path& path) {
  return ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY);
}

// The C runtime moves at most an unsigned int's worth at once; the callers' chunks are smaller.
std::ptrdiff_t ReadSome(int descriptor, char* buffer, std::size_t size) {
  return ::_read(descriptor, buffer, static_cast<unsigned>(size));
}

std::ptrdiff_t WriteSome(int descriptor, const char* bytes, std::size_t size) {
  return ::_write(descriptor, bytes, static_cast<unsigned>(size));
}

int Sync(int descriptor) {
  return ::_commit(descriptor);
}

int Close(int descriptor) {
  return ::_close(descriptor);
}

// Owner and permissions are the file's security descriptor on Windows: not kept here.
int KeepOwner(int, const FileFacts&) {
  return 0;
}

int KeepMode(int, const FileFacts&) {
  return 0;
}

int HardLink(const fs::path&, const fs::path&) {
  errno = EPERM;
  return -1;
}

int RenameOver(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (error) errno = error.value();
  return error ? -1 : 0;
}

int SyncFolder(const fs::path&) {
  return 0;
}

int Remove(const fs::path& path) {
  return ::_wunlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

bool IsUnwritable(const fs::path& path) {
  struct _stat64 facts {};
  if (::_wstat64(path.c_str(), &facts) != 0) return false;
  return (facts.st_mode & _S_IWRITE) == 0;
}

}  // namespace corvane::platform::file_calls
