// What a folder's file-system flags allow, where the system has such flags.
#pragma once

#include <filesystem>

namespace corvane::platform {

// A folder that lets files be added but never renamed or removed (Linux's chattr +a), or not
// changed at all (+i): whatever is made there stays for good, so nothing that has to go again
// (a save's temporary file, a run's claim on a name) may be made there. False where the flags
// cannot be read, and on systems without them.
bool FolderRefusesReplacing(const std::filesystem::path& folder);

}  // namespace corvane::platform
