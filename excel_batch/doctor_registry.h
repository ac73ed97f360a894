// The registry as corvane.exe doctor reads it: values in a chosen view of 64-bit Windows, and
// the names of the keys and values it shows in its findings.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvane::excel_batch {

// A registry view: 64-bit Windows keeps parts of HKLM\Software (and HKCU\Software\Classes)
// twice, once for 64-bit and once for 32-bit programs.
enum class View { k64, k32 };

// Whether Windows itself is 64-bit (a 32-bit program may run on either).
bool WindowsIs64Bit();
// The views this Windows has: both on 64-bit Windows, the 32-bit one alone otherwise.
std::vector<View> Views();
std::string ViewName(View view);  // "64-bit", "32-bit"

// A key: its root (HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE), path and view.
struct RegistryPlace {
  HKEY root = HKEY_CURRENT_USER;
  std::wstring path;
  View view = View::k64;

  RegistryPlace Below(const std::wstring& subkey) const {
    return {root, path + L"\\" + subkey, view};
  }
  // "HKCU\Software\...", with " (32-bit view)" where the views differ.
  std::string Text() const;
};

bool KeyExists(const RegistryPlace& key);
std::optional<DWORD> ReadDword(const RegistryPlace& key, const std::wstring& name);
std::optional<std::wstring> ReadString(const RegistryPlace& key, const std::wstring& name);
// A DWORD in decimal or a string as it is; nullopt for no value or another type.
std::optional<std::wstring> ReadDwordOrString(const RegistryPlace& key, const std::wstring& name);
std::vector<std::wstring> SubkeyNames(const RegistryPlace& key);

struct BinaryValue {
  std::wstring name;
  std::vector<uint8_t> bytes;
};
std::vector<BinaryValue> BinaryValues(const RegistryPlace& key);

// Writes; throw winapi::Win32Error when refused.
void WriteDword(const RegistryPlace& key, const std::wstring& name, DWORD value);
void DeleteValue(const RegistryPlace& key, const std::wstring& name);

}  // namespace corvane::excel_batch
