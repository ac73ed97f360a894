// POSIX: files that must be regular files (a transcript, the settings file): never a FIFO, a
// device or a folder, and never a wait on one.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::platform {

// A file that cannot be used; what() names it and gives the reason.
class RegularFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why WriteRegularFile(path, ...) would fail now, or nullopt when it would not: path is a
// regular file that may be written, or does not exist in a folder that may be written. Checked
// without touching anything, so that a command can refuse before it starts.
std::optional<std::string> WriteProblem(const std::filesystem::path& path);

// The whole file, or nullopt when nothing of that name exists. A symbolic link is followed; a
// name that is not a regular file is refused before it is opened, and so is a file of more than
// max_bytes (read no further than that, should it grow while read).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           std::optional<std::size_t> max_bytes = std::nullopt);

// Writes content to path, creating it or replacing the content of the regular file there. A
// symbolic link or anything but a regular file is refused, before opening it and again on the
// opened file (opened without blocking, so a FIFO swapped in meanwhile cannot hold it up).
void WriteRegularFile(const std::filesystem::path& path, std::string_view content);

// Replaces the regular file path (a link is not followed: pass the target) with content through
// a new file beside it, synced and renamed over it, so that path holds the old content or the
// new whatever fails. The new file keeps the old one's permissions and, where the process may
// set them, its owner and group; a new file gets the process's usual permissions. A failure
// leaves the old file and removes the new one.
void ReplaceRegularFile(const std::filesystem::path& path, std::string_view content);

// Creates path as a new regular file holding content; refuses when anything of that name
// exists (a link, even a dangling one, included). A failed write removes the file again.
void CreateRegularFile(const std::filesystem::path& path, std::string_view content);

}  // namespace corvane::platform
