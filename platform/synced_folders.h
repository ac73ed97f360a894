// Folders a cloud sync client (OneDrive, for OneDrive and SharePoint libraries) keeps on this
// computer, each paired with the web address it serves them under; and how a web address that
// Excel reports for a workbook maps back to the workbook's local file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace corvane::platform {

// One synced folder: files below web_prefix (an https address) are kept below local_folder (a
// host folder name).
struct MountPoint {
  std::string web_prefix;
  std::string local_folder;
  bool operator==(const MountPoint&) const = default;
};

// The sync client's mount points as this computer records them.
class SyncedFolders {
 public:
  virtual ~SyncedFolders() = default;
  // Every mount point known; none when there is no sync client. Never throws: a record that
  // cannot be read is left out.
  virtual std::vector<MountPoint> MountPoints() = 0;
};

// A fixed list, for the command line (whose substitute computer has no sync client of its own)
// and for tests.
class ListedSyncedFolders : public SyncedFolders {
 public:
  ListedSyncedFolders() = default;
  explicit ListedSyncedFolders(std::vector<MountPoint> mount_points)
      : mount_points_(std::move(mount_points)) {}
  std::vector<MountPoint> MountPoints() override { return mount_points_; }

 private:
  std::vector<MountPoint> mount_points_;
};

// Whether a folder or file name Excel reports is a web address (http or https) rather than a
// folder of this computer.
bool IsWebAddress(const std::string& name);

// The local folder of the web folder address web_folder (a workbook's Path), in which the
// workbook's file file_name must be: each mount point whose prefix starts the address gives a
// candidate (the rest of the address below its local folder, with "%XX" escapes decoded and
// "/" turned into "\"), and only candidates holding an ordinary file of that name count. The
// longest matching prefix wins; nothing when no candidate holds the file, or when two
// different folders would, so that the run never guesses which file it works on.
std::optional<std::string> LocalFolderOf(const std::string& web_folder,
                                         const std::string& file_name,
                                         const std::vector<MountPoint>& mount_points,
                                         FileSystem& files);

}  // namespace corvane::platform
