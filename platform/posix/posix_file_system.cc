#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/folder_flags.h"
#include "platform/native_path.h"

namespace corvane::platform {
namespace fs = std::filesystem;

namespace {

bool IsRegular(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// What bears the name (not following a final link): nothing when no entry does. A name the
// system cannot look up (a folder that may not be looked into, a loop of links) fails with 75,
// since "cannot tell" must not pass for "not there".
fs::file_status LookUp(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
    throw host::vb::PathFileAccess();
  return status;
}

}  // namespace

int64_t PosixFileSystem::Length(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  std::error_code error;
  auto size = fs::file_size(path, error);
  if (error || !IsRegular(path)) throw host::vb::FileNotFound();
  return static_cast<int64_t>(size);
}

bool PosixFileSystem::OrdinaryFileExists(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  std::string leaf = path.filename().string();
  return !leaf.empty() && leaf.front() != '.' && fs::is_regular_file(LookUp(path));
}

void PosixFileSystem::Delete(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  if (!IsRegular(path)) throw host::vb::FileNotFound();
  std::error_code error;
  if (!fs::remove(path, error) || error) throw host::vb::PermissionDenied();
}

bool PosixFileSystem::EntryExists(const std::string& name) {
  return fs::exists(LookUp(fs::path(NativePath(name))));
}

void PosixFileSystem::CreateFolder(const std::string& folder_name) {
  fs::path path(NativePath(folder_name));
  std::error_code error;
  if (!fs::is_directory(path.parent_path(), error)) throw host::vb::PathNotFound();
  if (!fs::create_directory(path, error) || error) throw host::vb::PathFileAccess();
}

void PosixFileSystem::RemoveFolder(const std::string& folder_name) {
  fs::path path(NativePath(folder_name));
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(path, error))) throw host::vb::PathNotFound();
  if (!fs::is_empty(path, error) || error || !fs::remove(path, error) || error)
    throw host::vb::PathFileAccess();
}

void PosixFileSystem::CreateNew(const std::string& file_name) {
  const std::string path = NativePath(file_name);
  // What is made there could never be removed again, so it is not made.
  if (FolderRefusesReplacing(std::filesystem::path(path).parent_path()))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Excel cannot save '" + path +
            "': its folder is append-only or immutable, so files may not be renamed or removed "
            "there.");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    switch (errno) {
      case EEXIST:
        throw host::vb::FileAlreadyExists();
      case ENOENT:
      case ENOTDIR:
        throw host::vb::PathNotFound();
      default:
        throw host::vb::PermissionDenied();
    }
  }
  ::close(fd);
}

FileIdentity PosixFileSystem::Identity(const std::string& file_name) {
  const std::string path = NativePath(file_name);
  struct stat facts {};
  if (::lstat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) throw host::vb::FileNotFound();
  FileIdentity identity;
  identity.length = static_cast<int64_t>(facts.st_size);
  identity.written =
      static_cast<int64_t>(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec;
  identity.volume = static_cast<uint64_t>(facts.st_dev);
  identity.file = static_cast<uint64_t>(facts.st_ino);
  return identity;
}

bool PosixFileSystem::IsReadOnly(const std::string& file_name) {
  const std::string path = NativePath(file_name);
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) return false;
  return (facts.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace corvane::platform
