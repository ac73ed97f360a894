#include "registry_dump.h"

#include <algorithm>

#include "winapi/utf16.h"

namespace corvane::test_support {
namespace {

void Walk(HKEY key, const std::wstring& path, std::vector<std::string>& lines) {
  lines.push_back(winapi::Utf16ToUtf8(path));
  for (DWORD index = 0;; ++index) {
    wchar_t name[512];
    DWORD name_length = 512;
    BYTE data[2048];
    DWORD data_size = sizeof(data);
    DWORD type = 0;
    if (RegEnumValueW(key, index, name, &name_length, nullptr, &type, data, &data_size) !=
        ERROR_SUCCESS)
      break;
    std::wstring text;
    if (type == REG_SZ || type == REG_EXPAND_SZ)
      text.assign(reinterpret_cast<wchar_t*>(data), data_size / sizeof(wchar_t));
    else if (type == REG_DWORD)
      text = std::to_wstring(*reinterpret_cast<DWORD*>(data));
    else
      text = L"<type " + std::to_wstring(type) + L">";
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    lines.push_back(
        winapi::Utf16ToUtf8(path + L"|" + std::wstring(name, name_length) + L"=" + text));
  }
  for (DWORD index = 0;; ++index) {
    wchar_t name[512];
    DWORD name_length = 512;
    if (RegEnumKeyExW(key, index, name, &name_length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    HKEY child = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) != ERROR_SUCCESS) continue;
    Walk(child, path + L"\\" + std::wstring(name, name_length), lines);
    RegCloseKey(child);
  }
}

}  // namespace

std::vector<std::string> DumpRegistryTree(HKEY root, const std::wstring& path, REGSAM view) {
  std::vector<std::string> lines;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return lines;
  Walk(key, path, lines);
  RegCloseKey(key);
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool RegistryKeyExists(HKEY root, const std::wstring& path, REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::wstring RegistryString(HKEY root, const std::wstring& path, const std::wstring& name,
                            REGSAM view) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return L"<missing>";
  wchar_t data[1024];
  DWORD size = sizeof(data);
  const LSTATUS status = RegGetValueW(key, nullptr, name.empty() ? nullptr : name.c_str(),
                                      RRF_RT_REG_SZ, nullptr, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return L"<missing>";
  return std::wstring(data);
}

void DeleteRegistryTreeForTest(HKEY root, const std::wstring& path) {
  RegDeleteTreeW(root, path.c_str());
}

}  // namespace corvane::test_support
