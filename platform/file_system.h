// The file operations the add-in makes, as Visual Basic's FileLen, Dir and Kill make them.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::platform {

// What tells one file from another that replaced it under the same name: its length, its last
// write time and the system's own number for it (volume and file index, or device and inode).
struct FileIdentity {
  int64_t length = 0;
  int64_t written = 0;  // the last write time in the system's own units
  uint64_t volume = 0;
  uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// File names are the host's: a folder, a backslash and a name. Failures throw
// host::AutomationError with VB's numbers (53 "File not found", 70 "Permission denied", ...).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // FileLen: the length in bytes; fails when the file does not exist.
  virtual int64_t Length(const std::string& file_name) = 0;
  // Dir(file_name) <> "": an ordinary (not hidden, not system) file of exactly that name exists.
  // Fails when the system cannot tell (the folder may not be looked into), never answering
  // false for a file it could not see.
  virtual bool OrdinaryFileExists(const std::string& file_name) = 0;
  // Kill: deletes the file; fails when it does not exist.
  virtual void Delete(const std::string& file_name) = 0;

  // Whether anything (a file of any attributes, or a folder) has exactly that name. The default
  // knows ordinary files only; implementations that can see more should say so.
  virtual bool EntryExists(const std::string& name) { return OrdinaryFileExists(name); }
  // MkDir: makes a folder; fails when the name is taken or the parent is missing.
  virtual void CreateFolder(const std::string& folder_name);
  // RmDir: removes an empty folder; fails when it is missing or not empty.
  virtual void RemoveFolder(const std::string& folder_name);

  // Makes an empty file of that name, only if nothing bears the name yet, in one step that no
  // other program can come between: 58 "File already exists" when the name is taken, 76 "Path
  // not found" without the folder, 70 "Permission denied" when the folder cannot be written.
  virtual void CreateNew(const std::string& file_name);
  // The identity of the file of that name now; 53 "File not found" when there is none.
  virtual FileIdentity Identity(const std::string& file_name);
  // Whether the file cannot be written: it is marked read-only, or this user may not write it.
  // False for a missing file and whenever the system cannot tell.
  virtual bool IsReadOnly(const std::string& file_name);
};

}  // namespace corvane::platform
