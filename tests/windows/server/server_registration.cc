#include "server_registration.h"

#include <windows.h>

#include "platform/win32/registry_key.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::test_server {
namespace {

using platform::win32::DeleteRegistryTree;
using platform::win32::RegistryKey;
using winapi::Utf8ToUtf16;

std::wstring ClassKey() {
  wchar_t text[64] = {};
  StringFromGUID2(kSubstituteExcelClsid, text, 64);
  return std::wstring(L"Software\\Classes\\CLSID\\") + text;
}

void Unregister(HKEY root, const std::string& prog_id) {
  DeleteRegistryTree(root, L"Software\\Classes\\" + Utf8ToUtf16(prog_id));
  DeleteRegistryTree(root, ClassKey());
}

void Register(HKEY root, const std::string& prog_id, const std::wstring& command) {
  wchar_t clsid[64] = {};
  StringFromGUID2(kSubstituteExcelClsid, clsid, 64);
  const std::wstring prog_id_key = L"Software\\Classes\\" + Utf8ToUtf16(prog_id);
  // Written over in place: a program starting the server meanwhile never finds the class gone.
  RegistryKey::Create(root, prog_id_key).SetString(L"", L"Substitute Excel");
  RegistryKey::Create(root, prog_id_key + L"\\CLSID").SetString(L"", clsid);
  RegistryKey::Create(root, ClassKey()).SetString(L"", L"Substitute Excel");
  RegistryKey::Create(root, ClassKey() + L"\\LocalServer32").SetString(L"", command);
  RegistryKey::Create(root, ClassKey() + L"\\ProgID").SetString(L"", Utf8ToUtf16(prog_id));
}

std::wstring Quoted(const std::wstring& text) {
  return L"\"" + text + L"\"";
}

}  // namespace

const CLSID kSubstituteExcelClsid = {
    0x5d1e7a44, 0x2b9c, 0x4f31, {0x8e, 0x6a, 0x0c, 0x4b, 0x7d, 0x92, 0xe3, 0x15}};

void RegisterServer(const std::string& prog_id, const std::vector<std::string>& knobs) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = Quoted(path);
  for (const std::string& knob : knobs) {
    const std::wstring wide = Utf8ToUtf16(knob);
    command += L" " + (wide.find(L' ') == std::wstring::npos ? wide : Quoted(wide));
  }
  // Machine-wide where allowed (Wine's class lookup reads no per-user classes), else per user.
  try {
    Register(HKEY_LOCAL_MACHINE, prog_id, command);
  } catch (const winapi::Win32Error&) {
    Register(HKEY_CURRENT_USER, prog_id, command);
  }
}

void UnregisterServer(const std::string& prog_id) {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    try {
      Unregister(root, prog_id);
    } catch (const winapi::Win32Error&) {
    }
  }
}

}  // namespace corvane::test_server
