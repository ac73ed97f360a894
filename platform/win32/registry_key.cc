#include "platform/win32/registry_key.h"

#include <vector>

#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::platform::win32 {
namespace {

using winapi::Win32Error;

std::string Describe(const char* operation, std::wstring_view name) {
  return std::string(operation) + " " + winapi::Utf16ToUtf8(name);
}

}  // namespace

RegistryKey RegistryKey::Create(HKEY parent, std::wstring_view path) {
  const std::wstring name(path);
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("creating registry key", path));
  return RegistryKey(key);
}

std::optional<RegistryKey> RegistryKey::Open(HKEY parent, std::wstring_view path, REGSAM access) {
  const std::wstring name(path);
  HKEY key = nullptr;
  const LSTATUS status = RegOpenKeyExW(parent, name.c_str(), 0, access, &key);
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("opening registry key", path));
  return RegistryKey(key);
}

void RegistryKey::SetString(std::wstring_view name, std::wstring_view value) {
  const std::wstring value_name(name), data(value);
  const LSTATUS status = RegSetValueExW(get(), value_name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("writing registry value", name));
}

void RegistryKey::SetDword(std::wstring_view name, DWORD value) {
  const std::wstring value_name(name);
  const LSTATUS status = RegSetValueExW(get(), value_name.c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&value), sizeof(value));
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("writing registry value", name));
}

std::optional<std::wstring> RegistryKey::GetString(std::wstring_view name) const {
  const std::wstring value_name(name);
  DWORD type = 0;
  DWORD size = 0;
  LSTATUS status = RegQueryValueExW(get(), value_name.c_str(), nullptr, &type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("reading registry value", name));
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  status = RegQueryValueExW(get(), value_name.c_str(), nullptr, &type,
                            reinterpret_cast<BYTE*>(buffer.data()), &size);
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("reading registry value", name));
  std::wstring value(buffer.data(), size / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

bool RegistryKey::IsEmpty() const {
  DWORD subkeys = 0;
  DWORD values = 0;
  const LSTATUS status = RegQueryInfoKeyW(get(), nullptr, nullptr, nullptr, &subkeys, nullptr,
                                          nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  if (status != ERROR_SUCCESS) throw Win32Error(status, "querying registry key");
  return subkeys == 0 && values == 0;
}

bool DeleteRegistryTree(HKEY parent, std::wstring_view path, REGSAM view) {
  const std::wstring name(path);
  LSTATUS status = ERROR_SUCCESS;
  if (view == 0) {
    status = RegDeleteTreeW(parent, name.c_str());
  } else {
    // RegDeleteTree takes no view: empty the key opened in that view, then delete it there.
    std::optional<RegistryKey> key = RegistryKey::Open(parent, path, KEY_ALL_ACCESS | view);
    if (!key) return false;
    status = RegDeleteTreeW(key->get(), nullptr);
    key.reset();
    if (status == ERROR_SUCCESS) status = RegDeleteKeyExW(parent, name.c_str(), view, 0);
  }
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("deleting registry key", path));
  return true;
}

bool DeleteRegistryKeyIfEmpty(HKEY parent, std::wstring_view path, REGSAM view) {
  std::optional<RegistryKey> key = RegistryKey::Open(parent, path, KEY_READ | view);
  if (!key || !key->IsEmpty()) return false;
  key.reset();
  const std::wstring name(path);
  const LSTATUS status = RegDeleteKeyExW(parent, name.c_str(), view, 0);
  if (status == ERROR_FILE_NOT_FOUND) return false;
  if (status != ERROR_SUCCESS) throw Win32Error(status, Describe("deleting registry key", path));
  return true;
}

}  // namespace corvane::platform::win32
