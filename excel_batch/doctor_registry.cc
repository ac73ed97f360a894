#include "excel_batch/doctor_registry.h"

#include "platform/win32/registry_key.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::excel_batch {
namespace {

using platform::win32::UniqueRegistryKey;

REGSAM ViewFlag(View view) {
  return view == View::k64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

UniqueRegistryKey OpenKey(const RegistryPlace& key, REGSAM access = KEY_READ,
                          LSTATUS* status = nullptr) {
  HKEY opened = nullptr;
  const LSTATUS result =
      RegOpenKeyExW(key.root, key.path.c_str(), 0, access | ViewFlag(key.view), &opened);
  if (status != nullptr) *status = result;
  return UniqueRegistryKey(result == ERROR_SUCCESS ? opened : nullptr);
}

// The key opened for changing its values; throws Win32Error when it cannot be.
UniqueRegistryKey OpenForWriting(const RegistryPlace& key) {
  LSTATUS status = ERROR_SUCCESS;
  UniqueRegistryKey opened = OpenKey(key, KEY_SET_VALUE, &status);
  if (opened.get() == nullptr)
    throw winapi::Win32Error(static_cast<DWORD>(status), "opening " + key.Text());
  return opened;
}

// The value's type and bytes; nullopt when the key or the value is not there.
std::optional<std::pair<DWORD, std::vector<uint8_t>>> ReadRaw(const RegistryPlace& key,
                                                              const std::wstring& name) {
  UniqueRegistryKey opened = OpenKey(key);
  if (opened.get() == nullptr) return std::nullopt;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<uint8_t> bytes(size);
  if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, bytes.data(), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  bytes.resize(size);
  return std::make_pair(type, std::move(bytes));
}

std::wstring StringOf(const std::vector<uint8_t>& bytes) {
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

}  // namespace

bool WindowsIs64Bit() {
#ifdef _WIN64
  return true;
#else
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

std::vector<View> Views() {
  if (WindowsIs64Bit()) return {View::k64, View::k32};
  return {View::k32};
}

std::string ViewName(View view) {
  return view == View::k64 ? "64-bit" : "32-bit";
}

std::string RegistryPlace::Text() const {
  const std::string root_name = root == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU";
  std::string text = root_name + "\\" + winapi::Utf16ToUtf8(path);
  if (WindowsIs64Bit() && view == View::k32) text += " (32-bit view)";
  return text;
}

bool KeyExists(const RegistryPlace& key) {
  return OpenKey(key).get() != nullptr;
}

std::optional<DWORD> ReadDword(const RegistryPlace& key, const std::wstring& name) {
  auto raw = ReadRaw(key, name);
  if (!raw || raw->first != REG_DWORD || raw->second.size() < sizeof(DWORD)) return std::nullopt;
  DWORD value = 0;
  memcpy(&value, raw->second.data(), sizeof(value));
  return value;
}

std::optional<std::wstring> ReadString(const RegistryPlace& key, const std::wstring& name) {
  auto raw = ReadRaw(key, name);
  if (!raw || (raw->first != REG_SZ && raw->first != REG_EXPAND_SZ)) return std::nullopt;
  return StringOf(raw->second);
}

std::optional<std::wstring> ReadDwordOrString(const RegistryPlace& key, const std::wstring& name) {
  if (auto number = ReadDword(key, name)) return std::to_wstring(*number);
  return ReadString(key, name);
}

std::vector<std::wstring> SubkeyNames(const RegistryPlace& key) {
  std::vector<std::wstring> names;
  UniqueRegistryKey opened = OpenKey(key);
  if (opened.get() == nullptr) return names;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    if (RegEnumKeyExW(opened.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    names.emplace_back(name, length);
  }
  return names;
}

std::vector<BinaryValue> BinaryValues(const RegistryPlace& key) {
  std::vector<BinaryValue> values;
  UniqueRegistryKey opened = OpenKey(key);
  if (opened.get() == nullptr) return values;
  for (DWORD index = 0;; ++index) {
    wchar_t name[16384];
    DWORD name_length = 16384, type = 0, size = 0;
    LSTATUS status =
        RegEnumValueW(opened.get(), index, name, &name_length, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS) break;
    if (type != REG_BINARY) continue;
    std::vector<uint8_t> bytes(size);
    name_length = 16384;
    if (RegEnumValueW(opened.get(), index, name, &name_length, nullptr, &type, bytes.data(),
                      &size) != ERROR_SUCCESS)
      break;
    bytes.resize(size);
    values.push_back({std::wstring(name, name_length), std::move(bytes)});
  }
  return values;
}

void WriteDword(const RegistryPlace& key, const std::wstring& name, DWORD value) {
  UniqueRegistryKey opened = OpenForWriting(key);
  const LSTATUS status = RegSetValueExW(opened.get(), name.c_str(), 0, REG_DWORD,
                                        reinterpret_cast<const BYTE*>(&value), sizeof(value));
  if (status != ERROR_SUCCESS)
    throw winapi::Win32Error(static_cast<DWORD>(status), "writing " + key.Text());
}

void DeleteValue(const RegistryPlace& key, const std::wstring& name) {
  UniqueRegistryKey opened = OpenForWriting(key);
  const LSTATUS status = RegDeleteValueW(opened.get(), name.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
    throw winapi::Win32Error(static_cast<DWORD>(status), "deleting a value of " + key.Text());
}

}  // namespace corvane::excel_batch
