#include "platform/posix/posix_file_system.h"

#include <filesystem>
#include <system_error>

#include "host/automation_error.h"
#include "platform/native_path.h"

namespace corvane::platform {
namespace fs = std::filesystem;
using host::AutomationError;

namespace {

bool IsRegular(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

}  // namespace

int64_t PosixFileSystem::Length(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  std::error_code error;
  auto size = fs::file_size(path, error);
  if (error || !IsRegular(path)) throw AutomationError(host::kErrFileNotFound, "File not found");
  return static_cast<int64_t>(size);
}

bool PosixFileSystem::OrdinaryFileExists(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  std::string leaf = path.filename().string();
  return !leaf.empty() && leaf.front() != '.' && IsRegular(path);
}

void PosixFileSystem::Delete(const std::string& file_name) {
  fs::path path(NativePath(file_name));
  if (!IsRegular(path)) throw AutomationError(host::kErrFileNotFound, "File not found");
  std::error_code error;
  if (!fs::remove(path, error) || error)
    throw AutomationError(host::kErrPermissionDenied, "Permission denied");
}

}  // namespace corvane::platform
