// Win32 (platform/win32): the OneDrive sync client's mount points, as it records them in the
// user's registry.
#pragma once

#include <windows.h>

#include "platform/synced_folders.h"

namespace corvane::platform::win32 {

// Each subkey of HKCU\Software\SyncEngines\Providers\OneDrive (one per synced folder: the
// user's OneDrive, each synced SharePoint library or folder, each folder shared with the user)
// holds REG_SZ values UrlNamespace (the web address the files are served under, ending in "/")
// and MountPoint (the local folder). A synced folder below a library's root also records
// FullRemotePath, its own web address, which then pairs with MountPoint too. A key that cannot
// be read is left out.
class RegistrySyncedFolders : public SyncedFolders {
 public:
  // root is the hive that stands for HKEY_CURRENT_USER (tests give a scratch key).
  explicit RegistrySyncedFolders(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
  std::vector<MountPoint> MountPoints() override;

 private:
  HKEY root_;
};

// Where the sync client keeps its records, below the user's hive.
inline constexpr wchar_t kOneDriveProvidersKey[] = L"Software\\SyncEngines\\Providers\\OneDrive";

}  // namespace corvane::platform::win32
