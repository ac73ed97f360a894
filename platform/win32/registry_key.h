// Win32 (platform/win32): an open registry key, closed on destruction.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "winapi/unique_handle.h"

namespace corvane::platform::win32 {

struct CloseRegistryKey {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
// Move-only owner of an HKEY.
using UniqueRegistryKey = winapi::UniqueHandle<HKEY, CloseRegistryKey>;

// Move-only owner of an open key. Failures throw Win32Error; a key or value that does not
// exist is an empty optional where that is an ordinary answer.
class RegistryKey {
 public:
  RegistryKey() = default;

  // Opens path below parent for reading and writing, creating the missing keys.
  static RegistryKey Create(HKEY parent, std::wstring_view path);
  // Opens an existing key; nullopt when it (or a key on its path) does not exist.
  static std::optional<RegistryKey> Open(HKEY parent, std::wstring_view path,
                                         REGSAM access = KEY_READ);

  void SetString(std::wstring_view name, std::wstring_view value);
  void SetDword(std::wstring_view name, DWORD value);
  // nullopt when the value does not exist or is not a string (REG_SZ, REG_EXPAND_SZ).
  std::optional<std::wstring> GetString(std::wstring_view name) const;
  // Whether the key holds no subkeys and no values.
  bool IsEmpty() const;

  HKEY get() const { return key_.get(); }

 private:
  explicit RegistryKey(HKEY key) : key_(key) {}
  UniqueRegistryKey key_;
};

// view is 0 for the caller's own registry view, or KEY_WOW64_32KEY / KEY_WOW64_64KEY for
// that view of 64-bit Windows (32-bit Windows has one view and ignores them).
// Deletes path below parent with everything under it; true when it was there.
bool DeleteRegistryTree(HKEY parent, std::wstring_view path, REGSAM view = 0);
// Deletes path below parent when it holds nothing; true when it was deleted.
bool DeleteRegistryKeyIfEmpty(HKEY parent, std::wstring_view path, REGSAM view = 0);

}  // namespace corvane::platform::win32
