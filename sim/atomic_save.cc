#include "sim/atomic_save.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "platform/file_calls.h"
#include "platform/folder_flags.h"
#include "platform/native_path.h"

namespace corvane::sim {
namespace {

namespace fs = std::filesystem;
namespace calls = platform::file_calls;
using calls::FileFacts;

std::vector<SaveStepFault*>& HeldFaults() {
  static std::vector<SaveStepFault*> faults;
  return faults;
}

// A short name of its own in the file's folder, as Excel saves through one: a file whose own
// name is as long as the folder allows can still be saved.
std::string TemporaryFileName() {
  static const uint32_t run = std::random_device{}();
  static std::atomic<uint32_t> saves{0};
  char name[32];
  std::snprintf(name, sizeof name, "~corvane-%08x.tmp",
                static_cast<unsigned>(run + saves.fetch_add(1)));
  return name;
}

// The system's error of the step that failed last on this thread, kept before any clean-up
// can overwrite errno.
thread_local int failed_step_error = 0;

// A step's system call behind the test hook: false when either says it failed.
template <typename Call>
bool Run(SaveStep step, Call call) {
  if (SaveStepFault::Strikes(step) || call() < 0) {
    failed_step_error = errno;
    return false;
  }
  return true;
}

// A file of the save's own: closed and removed at the end unless it was renamed into place.
class OwnFile {
 public:
  explicit OwnFile(fs::path path) : path_(std::move(path)) {}
  ~OwnFile() { (void)Remove(); }
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;

  const fs::path& path() const { return path_; }
  int& fd() { return fd_; }
  int CloseNow() {
    if (fd_ < 0) return 0;
    const int result = calls::Close(fd_);
    fd_ = -1;
    return result;
  }
  void MarkPlaced() { placed_ = true; }
  // Closes and, unless placed, removes the file now: 0, or the system's error when the file
  // stays (a folder that lets files be added but not removed).
  int Remove() {
    CloseNow();
    if (placed_ || removed_) return 0;
    removed_ = true;
    return calls::Remove(path_);
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool placed_ = false;
  bool removed_ = false;
};

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 30));
    const auto written = calls::WriteSome(fd, bytes.data(), chunk);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Creates the file, which must not exist yet: no other file is ever written through.
bool CreateOwnFile(OwnFile& file) {
  return Run(SaveStep::kCreateTemporary, [&] { return file.fd() = calls::CreateNew(file.path()); });
}

// Fills file, synced, with content and the facts (owner, mode) of old when there is one.
bool FillOwnFile(OwnFile& file, std::string_view content, const FileFacts* old) {
  if (!CreateOwnFile(file)) return false;
  if (old != nullptr) {
    // A refused owner is no reason to refuse the save: the file stays the process's own.
    (void)Run(SaveStep::kKeepOwner, [&] { return calls::KeepOwner(file.fd(), *old); });
    if (!Run(SaveStep::kKeepMode, [&] { return calls::KeepMode(file.fd(), *old); })) return false;
  }
  return Run(SaveStep::kWriteTemporary, [&] { return WriteAll(file.fd(), content); }) &&
         Run(SaveStep::kSyncTemporary, [&] { return calls::Sync(file.fd()); }) &&
         Run(SaveStep::kCloseTemporary, [&] { return file.CloseNow(); });
}

bool ReadWhole(const fs::path& path, std::string& content) {
  const int fd = calls::OpenToRead(path);
  if (fd < 0) return false;
  char buffer[1 << 16];
  for (;;) {
    const auto got = calls::ReadSome(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      calls::Close(fd);
      return got == 0;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

// The previous file under backup's name, as a hard link where the file system allows one
// (the old file stays where it is and keeps its inode), else as a synced copy.
bool PlaceBackup(const fs::path& path, const FileFacts& old, const fs::path& backup) {
  OwnFile staged(path.parent_path() / TemporaryFileName());
  const bool linked =
      Run(SaveStep::kLinkBackup, [&] { return calls::HardLink(path, staged.path()); });
  if (!linked) {
    std::string previous;
    if (!Run(SaveStep::kCopyBackup, [&] { return ReadWhole(path, previous) ? 0 : -1; }) ||
        !FillOwnFile(staged, previous, &old))
      return false;
  }
  if (!Run(SaveStep::kPlaceBackup, [&] { return calls::RenameOver(staged.path(), backup); }))
    return false;
  staged.MarkPlaced();
  return true;
}

// What stopped a save, in Excel's words where Excel has them for that kind of failure (a file or
// folder that may not be written), else in the system's.
std::string FailureText(const std::string& host_file_name, int error, const std::string& about) {
  const std::string file = platform::NativePath(host_file_name);
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return "'" + file +
             "' cannot be accessed. The file may be read-only, or you may be trying to access a "
             "read-only location.";
    default:
      return "Excel cannot save '" + file + "'" + about + ": " + std::strerror(error) + ".";
  }
}

// Fails the save with what stopped it; the save's own files go first, and one that cannot go
// (a folder that lets files be added but not removed) is named.
[[noreturn]] void FailToWrite(const std::string& host_file_name, OwnFile& own,
                              const std::string& about = "") {
  const int error = failed_step_error;
  std::string text = FailureText(host_file_name, error, about);
  if (const int stays = own.Remove())
    text += " The save's own file '" + platform::PathText(own.path()) +
            "' could not be removed: " + std::strerror(stays) + ".";
  throw host::AutomationError(host::kErrApplicationDefined, text);
}

}  // namespace

std::string_view SaveStepName(SaveStep step) {
  switch (step) {
    case SaveStep::kCreateTemporary:
      return "create the temporary file";
    case SaveStep::kKeepOwner:
      return "keep the owner";
    case SaveStep::kKeepMode:
      return "keep the permissions";
    case SaveStep::kWriteTemporary:
      return "write the temporary file";
    case SaveStep::kSyncTemporary:
      return "sync the temporary file";
    case SaveStep::kCloseTemporary:
      return "close the temporary file";
    case SaveStep::kLinkBackup:
      return "link the backup";
    case SaveStep::kCopyBackup:
      return "copy the backup";
    case SaveStep::kPlaceBackup:
      return "place the backup";
    case SaveStep::kReplace:
      return "replace the file";
    case SaveStep::kSyncFolder:
      return "sync the folder";
  }
  return "?";
}

void WriteFileAtomically(const std::string& host_file_name, const std::string& content,
                         const std::string& backup_host_file_name) {
  const fs::path path = platform::NativeFilePath(host_file_name);
  if (platform::FolderRefusesReplacing(path.parent_path()))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Excel cannot save '" + platform::PathText(path) +
            "': its folder is append-only or immutable, so files may not be renamed or removed "
            "there.");
  FileFacts old;
  const bool exists = calls::ReadFacts(path, old) == 0 && old.regular;
  OwnFile temporary(path.parent_path() / TemporaryFileName());
  if (!FillOwnFile(temporary, content, exists ? &old : nullptr))
    FailToWrite(host_file_name, temporary);
  if (exists && !backup_host_file_name.empty()) {
    const fs::path backup = platform::NativeFilePath(backup_host_file_name);
    if (!PlaceBackup(path, old, backup))
      FailToWrite(host_file_name, temporary, " (its backup '" + platform::PathText(backup) + "')");
  }
  if (!Run(SaveStep::kReplace, [&] { return calls::RenameOver(temporary.path(), path); }))
    FailToWrite(host_file_name, temporary);
  temporary.MarkPlaced();
  // The new file is in place and the save is done: a folder that cannot be synced (one this
  // process may not read, or a failing sync) leaves the rename to the file system's own
  // journal, which keeps the old content or the new, never a mix.
  (void)Run(SaveStep::kSyncFolder, [&] { return calls::SyncFolder(path.parent_path()); });
}

bool IsReadOnlyFile(const std::string& host_file_name) {
  return calls::IsUnwritable(platform::NativeFilePath(host_file_name));
}

SaveStepFault::SaveStepFault(SaveStep step, Kind kind, int error_number, int skip)
    : step_(step), kind_(kind), error_number_(error_number), skip_(skip) {
  HeldFaults().push_back(this);
}

SaveStepFault::~SaveStepFault() {
  std::erase(HeldFaults(), this);
}

bool SaveStepFault::Strikes(SaveStep step) {
  bool strikes = false;
  for (SaveStepFault* fault : HeldFaults()) {
    fault->steps_reached_.push_back(step);
    if (fault->step_ != step || fault->fired_ || fault->skip_-- > 0) continue;
    fault->fired_ = true;
    if (fault->kind_ == Kind::kKill) std::_Exit(kKilledAtStep);
    errno = fault->error_number_;
    strikes = true;
  }
  return strikes;
}

}  // namespace corvane::sim
