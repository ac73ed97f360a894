#include "platform/file_system.h"

#include "host/vb_errors.h"

namespace corvane::platform {

// A file system without folders refuses as VB does for a path it cannot use.
void FileSystem::CreateFolder(const std::string&) {
  throw host::vb::PathFileAccess();
}

void FileSystem::RemoveFolder(const std::string&) {
  throw host::vb::PathFileAccess();
}

void FileSystem::CreateNew(const std::string&) {
  throw host::vb::PathFileAccess();
}

FileIdentity FileSystem::Identity(const std::string&) {
  throw host::vb::PathFileAccess();
}

bool FileSystem::IsReadOnly(const std::string&) {
  return false;
}

}  // namespace corvane::platform
