// Writing a file so that its name holds the old content or the new, whatever fails: through a
// temporary file in the same folder, synced, renamed over the old file, the folder synced. The
// steps are named so tests can make each fail in turn, or end the process just before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

// The steps of a save, in the order they run. Not every save takes every step: a save without
// backup skips the backup steps, a new file has no owner and mode to keep, and the backup is
// copied only when the file system will not hard-link it.
enum class SaveStep {
  kCreateTemporary,  // "~corvane-XXXXXXXX.tmp" in the file's folder, open for writing
  kWriteTemporary,
  kSyncTemporary,
  kKeepOwner,  // the old file's owner and group, where the process may set them
  kKeepMode,   // the old file's permissions (a new file: the process's usual ones)
  kCloseTemporary,
  kLinkBackup,   // a hard link to the old file under a temporary name
  kCopyBackup,   // or, where links are refused, a synced copy under that name
  kPlaceBackup,  // renamed over "Backup of NAME.xlk"
  kReplace,      // the temporary file renamed over the file's name
  kSyncFolder,
};
inline constexpr SaveStep kSaveSteps[] = {
    SaveStep::kCreateTemporary, SaveStep::kWriteTemporary, SaveStep::kSyncTemporary,
    SaveStep::kKeepOwner,       SaveStep::kKeepMode,       SaveStep::kCloseTemporary,
    SaveStep::kLinkBackup,      SaveStep::kCopyBackup,     SaveStep::kPlaceBackup,
    SaveStep::kReplace,         SaveStep::kSyncFolder};
std::string_view SaveStepName(SaveStep step);

// Writes content under host_file_name through a temporary file; backup_host_file_name, when
// not empty and the file exists, receives the previous file first (Excel's "create backup"),
// as a hard link or a copy, never by moving the file away. Any failure before the temporary
// file replaces the old one leaves the old file (and the old backup) under its name, removes
// the temporary files and throws host::AutomationError 1004. The new file keeps the old one's
// permissions and, where the process may set them, its owner and group.
void WriteFileAtomically(const std::string& host_file_name, const std::string& content,
                         const std::string& backup_host_file_name = "");

// Whether a file may not be written over, as Excel sees a read-only file: it has no write
// permission for anyone (the read-only attribute, which stops administrators too), or this
// process may not write it. False for a file that does not exist.
bool IsReadOnlyFile(const std::string& host_file_name);

// A test's hold on the saves of this process: the first time a save reaches `step` (after
// `skip` earlier arrivals), it fails as the system call would with error_number, or, with
// kKill, the process ends there at once (_exit), as a kill or a power cut would end it.
class SaveStepFault {
 public:
  enum class Kind { kFail, kKill };
  static constexpr int kKilledAtStep = 86;  // the process's exit status after kKill
  SaveStepFault(SaveStep step, Kind kind, int error_number, int skip = 0);
  ~SaveStepFault();
  SaveStepFault(const SaveStepFault&) = delete;
  SaveStepFault& operator=(const SaveStepFault&) = delete;

  bool fired() const { return fired_; }
  // Every step the saves reached while this was held, in order (the one that failed too).
  const std::vector<SaveStep>& steps_reached() const { return steps_reached_; }

  // Called by the save before each step: true when the step is to fail (errno is set).
  static bool Strikes(SaveStep step);

 private:
  SaveStep step_;
  Kind kind_;
  int error_number_;
  int skip_;
  bool fired_ = false;
  std::vector<SaveStep> steps_reached_;
};

}  // namespace corvane::sim
