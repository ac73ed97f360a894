#include "platform/win32/registry_synced_folders.h"

#include "platform/win32/registry_key.h"
#include "winapi/utf16.h"

namespace corvane::platform::win32 {
namespace {

// The names of a key's subkeys; those past a failure to read are left out.
std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];  // registry key names are at most 255 characters
    DWORD length = static_cast<DWORD>(std::size(name));
    const LSTATUS status =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  return names;
}

}  // namespace

std::vector<MountPoint> RegistrySyncedFolders::MountPoints() {
  std::vector<MountPoint> mounts;
  try {
    const std::optional<RegistryKey> providers = RegistryKey::Open(root_, kOneDriveProvidersKey);
    if (!providers) return mounts;
    for (const std::wstring& name : SubkeyNames(providers->get())) {
      try {
        const std::optional<RegistryKey> folder = RegistryKey::Open(providers->get(), name);
        if (!folder) continue;
        const std::optional<std::wstring> mount = folder->GetString(L"MountPoint");
        if (!mount || mount->empty()) continue;
        const std::string local = winapi::Utf16ToUtf8(*mount);
        for (const wchar_t* value : {L"FullRemotePath", L"UrlNamespace"})
          if (const std::optional<std::wstring> web = folder->GetString(value);
              web && !web->empty())
            mounts.push_back({winapi::Utf16ToUtf8(*web), local});
      } catch (...) {
        // A record that cannot be read maps nothing.
      }
    }
  } catch (...) {
  }
  return mounts;
}

}  // namespace corvane::platform::win32
