// The file system calls of a save that must leave a file's old content or its new, whatever
// fails, one function a call. Each answers as the system call does (a descriptor or 0, else -1
// with errno set), so that the save can name its every step and a test can make any one fail.
// Descriptors are the C runtime's on every system. POSIX makes the calls as they are named;
// Windows makes them through its C runtime, without owners, links or folder syncs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace corvane::platform::file_calls {

// What a file's replacement keeps of it.
struct FileFacts {
  bool regular = false;  // a file, not a folder, a device or a pipe
  uint32_t mode = 0;     // the permission bits
  uint32_t owner = 0;
  uint32_t group = 0;
};

// The facts of what path names (a link followed).
int ReadFacts(const std::filesystem::path& path, FileFacts& facts);

// Creates path for writing, only if nothing bears the name (no link is followed), with the
// process's usual permissions.
int CreateNew(const std::filesystem::path& path);
int OpenToRead(const std::filesystem::path& path);
// The number of bytes moved, 0 at the end of the file, or -1.
std::ptrdiff_t ReadSome(int descriptor, char* buffer, std::size_t size);
std::ptrdiff_t WriteSome(int descriptor, const char* bytes, std::size_t size);
int Sync(int descriptor);
int Close(int descriptor);

// The old file's owner and group, where the process may set them; what it may not set stays
// its own, which is no failure.
int KeepOwner(int descriptor, const FileFacts& old);
// The old file's permissions; after KeepOwner, which clears the set-user and set-group bits.
int KeepMode(int descriptor, const FileFacts& old);

// A second name for the file from (EPERM where links are refused).
int HardLink(const std::filesystem::path& from, const std::filesystem::path& to);
// Renames from over to, which may exist, in one step.
int RenameOver(const std::filesystem::path& from, const std::filesystem::path& to);
// Makes the renames in folder durable; a file system that cannot sync a folder is no failure.
int SyncFolder(const std::filesystem::path& folder);
// 0 when nothing bears the name any more (nothing did, or it was removed), else the system's
// error number.
int Remove(const std::filesystem::path& path);

// Whether the file may not be written: no one has write permission, or this process has none.
// False for a name that cannot be looked up.
bool IsUnwritable(const std::filesystem::path& path);

}  // namespace corvane::platform::file_calls
