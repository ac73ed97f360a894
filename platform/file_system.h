// The file operations the add-in makes, as Visual Basic's FileLen, Dir and Kill make them.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::platform {

// File names are the host's: a folder, a backslash and a name. Failures throw
// host::AutomationError with VB's numbers (53 "File not found", 70 "Permission denied", ...).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // FileLen: the length in bytes; fails when the file does not exist.
  virtual int64_t Length(const std::string& file_name) = 0;
  // Dir(file_name) <> "": an ordinary (not hidden, not system) file of exactly that name exists.
  virtual bool OrdinaryFileExists(const std::string& file_name) = 0;
  // Kill: deletes the file; fails when it does not exist.
  virtual void Delete(const std::string& file_name) = 0;
};

}  // namespace corvane::platform
