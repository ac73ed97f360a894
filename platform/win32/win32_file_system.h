// Win32 (platform/win32): FileLen, Dir and Kill through the Win32 file API.
#pragma once

#include "platform/file_system.h"

namespace corvane::platform::win32 {

// Names are the host's (folder, backslash, name), passed to the API as UTF-16.
class Win32FileSystem : public FileSystem {
 public:
  // GetFileAttributesEx; 53 "File not found" for a missing file or a folder.
  int64_t Length(const std::string& file_name) override;
  // A directory query (FindFirstFile) of the exact name: false for wildcards, folders,
  // hidden and system files, as Dir with its default attributes finds none of them.
  bool OrdinaryFileExists(const std::string& file_name) override;
  // DeleteFile; 53 "File not found" when missing, 70 "Permission denied" when refused.
  void Delete(const std::string& file_name) override;
  // GetFileAttributes: a file of any attributes or a folder.
  bool EntryExists(const std::string& name) override;
  // CreateDirectory; 76 "Path not found" without the parent, 75 when the name is taken.
  void CreateFolder(const std::string& folder_name) override;
  // RemoveDirectory; 76 "Path not found" when missing, 75 when not empty or refused.
  void RemoveFolder(const std::string& folder_name) override;
  // CreateFile with CREATE_NEW.
  void CreateNew(const std::string& file_name) override;
  // GetFileInformationByHandle on the entry itself (a reparse point is not followed).
  FileIdentity Identity(const std::string& file_name) override;
  // FILE_ATTRIBUTE_READONLY, or opening it for writing denied; a file held open by another
  // program (Excel holds the workbooks it has open) is not read-only for that.
  bool IsReadOnly(const std::string& file_name) override;
};

}  // namespace corvane::platform::win32
