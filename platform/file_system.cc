#include "platform/file_system.h"

#include "host/automation_error.h"

namespace corvane::platform {

// A file system without folders refuses as VB does for a path it cannot use.
void FileSystem::CreateFolder(const std::string&) {
  throw host::AutomationError(75, "Path/File access error");
}

void FileSystem::RemoveFolder(const std::string&) {
  throw host::AutomationError(75, "Path/File access error");
}

}  // namespace corvane::platform
