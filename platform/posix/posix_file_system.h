// POSIX: FileSystem over std::filesystem, with host file names mapped by NativePath.
#pragma once

#include "platform/file_system.h"

namespace corvane::platform {

class PosixFileSystem : public FileSystem {
 public:
  int64_t Length(const std::string& file_name) override;
  // Hidden files (a leading dot) do not count as ordinary, as Dir with vbNormal skips them. A
  // name the system cannot look up fails with 75 "Path/File access error", here and in
  // EntryExists.
  bool OrdinaryFileExists(const std::string& file_name) override;
  void Delete(const std::string& file_name) override;
  // Files of every kind, hidden ones included, and folders.
  bool EntryExists(const std::string& name) override;
  void CreateFolder(const std::string& folder_name) override;
  void RemoveFolder(const std::string& folder_name) override;
  // open with O_CREAT | O_EXCL, never following a link.
  void CreateNew(const std::string& file_name) override;
  // lstat: a link is not followed, so a link put in a file's place is another file.
  FileIdentity Identity(const std::string& file_name) override;
  // No write permission bit set, or access(W_OK) refused.
  bool IsReadOnly(const std::string& file_name) override;
};

}  // namespace corvane::platform
