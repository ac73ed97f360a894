#include "platform/posix/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::platform {
namespace fs = std::filesystem;
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

std::string NotRegular(const fs::path& path, mode_t mode) {
  return path.string() + ": it is " + KindOf(mode) + ", not a regular file";
}

std::string SystemReason(const fs::path& path, int error) {
  return path.string() + ": " + std::strerror(error);
}

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it now, for the error a close may report (a full disk over NFS).
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

void RequireRegular(const Descriptor& file, const fs::path& path) {
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) throw RegularFileError(SystemReason(path, errno));
  if (!S_ISREG(opened.st_mode)) throw RegularFileError(NotRegular(path, opened.st_mode));
}

void WriteContent(Descriptor& file, const fs::path& path, std::string_view content) {
  while (!content.empty()) {
    const ssize_t wrote = ::write(file.get(), content.data(), content.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      throw RegularFileError(SystemReason(path, errno));
    }
    content.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

void WriteAll(Descriptor& file, const fs::path& path, std::string_view content) {
  WriteContent(file, path, content);
  if (file.Close() != 0) throw RegularFileError(SystemReason(path, errno));
}

}  // namespace

std::optional<std::string> WriteProblem(const fs::path& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    if (!S_ISREG(entry.st_mode)) return NotRegular(path, entry.st_mode);
    if (::access(path.c_str(), W_OK) != 0) return SystemReason(path, errno);
    return std::nullopt;
  }
  if (errno != ENOENT) return SystemReason(path, errno);
  // What stops a new file is its folder, but the message names the file asked for.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  struct stat parent {};
  if (::stat(folder.c_str(), &parent) != 0) return SystemReason(path, errno);
  if (!S_ISDIR(parent.st_mode)) return SystemReason(path, ENOTDIR);
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return SystemReason(path, errno) + " (its folder " + folder.string() + ")";
  return std::nullopt;
}

std::optional<std::string> ReadRegularFile(const fs::path& path,
                                           std::optional<std::size_t> max_bytes) {
  struct stat entry {};
  if (::stat(path.c_str(), &entry) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw RegularFileError(SystemReason(path, errno));
  }
  if (!S_ISREG(entry.st_mode)) throw RegularFileError(NotRegular(path, entry.st_mode));
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) throw RegularFileError(SystemReason(path, errno));
  RequireRegular(file, path);
  const auto too_large = [&] {
    return RegularFileError(path.string() + ": it is larger than " + std::to_string(*max_bytes) +
                            " bytes, more than a settings file holds");
  };
  struct stat opened {};
  if (max_bytes && ::fstat(file.get(), &opened) == 0 &&
      static_cast<std::uintmax_t>(opened.st_size) > *max_bytes)
    throw too_large();
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      throw RegularFileError(SystemReason(path, errno));
    }
    content.append(buffer, static_cast<std::size_t>(got));
    if (max_bytes && content.size() > *max_bytes) throw too_large();
  }
  return content;
}

void WriteRegularFile(const fs::path& path, std::string_view content) {
  if (const std::optional<std::string> problem = WriteProblem(path))
    throw RegularFileError(*problem);
  Descriptor file(::open(
      path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.get() < 0) throw RegularFileError(SystemReason(path, errno));
  RequireRegular(file, path);
  if (::ftruncate(file.get(), 0) != 0) throw RegularFileError(SystemReason(path, errno));
  WriteAll(file, path, content);
}

void ReplaceRegularFile(const fs::path& path, std::string_view content) {
  struct stat old {};
  const bool exists = ::lstat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) throw RegularFileError(SystemReason(path, errno));
  if (exists && !S_ISREG(old.st_mode)) throw RegularFileError(NotRegular(path, old.st_mode));
  fs::path temporary = path;
  temporary += ".tmp" + std::to_string(::getpid());
  ::unlink(temporary.c_str());  // what a killed run of this process id left
  Descriptor file(::open(temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                         exists ? 0600 : 0666));
  if (file.get() < 0) throw RegularFileError(SystemReason(path, errno));
  try {
    if (exists) {
      // A process that may not give a file away still keeps a group it belongs to; what it may
      // not set stays its own. The mode after the owner: a new owner clears set-id bits.
      if (::fchown(file.get(), old.st_uid, old.st_gid) != 0 && errno == EPERM)
        (void)::fchown(file.get(), static_cast<uid_t>(-1), old.st_gid);
      if (::fchmod(file.get(), old.st_mode & 07777) != 0)
        throw RegularFileError(SystemReason(path, errno));
    }
    WriteContent(file, path, content);
    if (::fsync(file.get()) != 0 || file.Close() != 0)
      throw RegularFileError(SystemReason(path, errno));
    if (::rename(temporary.c_str(), path.c_str()) != 0)
      throw RegularFileError(SystemReason(path, errno));
  } catch (const RegularFileError&) {
    ::unlink(temporary.c_str());
    throw;
  }
}

void CreateRegularFile(const fs::path& path, std::string_view content) {
  Descriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    if (errno == EEXIST) throw RegularFileError(path.string() + ": it exists already");
    throw RegularFileError(SystemReason(path, errno));
  }
  try {
    WriteAll(file, path, content);
  } catch (const RegularFileError&) {
    ::unlink(path.c_str());
    throw;
  }
}

}  // namespace corvane::platform
