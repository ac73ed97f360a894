// corvane-register: registers or removes Corvane.dll for the current user only, through the
// DLL's own DllRegisterServer / DllUnregisterServer. Setup runs the copy of the DLL's bitness
// (a 32-bit DLL can only be loaded by a 32-bit process, a 64-bit one by a 64-bit process).
//
//   corvane-register PATH\Corvane.dll       register
//   corvane-register /u PATH\Corvane.dll    unregister
//
// Exit code 0, or the failing HRESULT (2 for a wrong command line).
//
// The DLL writes its COM entries for the whole machine when it may and for the user when it
// may not, as regsvr32 does. A per-user setup must not write the machine's classes even when
// its user could (an administrator without UAC, Wine), so while the DLL's function runs,
// HKEY_LOCAL_MACHINE is mapped onto the user's own key, which is what RegOverridePredefKey
// exists for: the entries meant for HKLM\Software\Classes land in HKCU\Software\Classes, the
// user's classes key, and nothing outside the user's hive is touched.
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "installer/unique_handles.h"

namespace {

using corvane::installer::UniqueKey;
using corvane::installer::UniqueModule;

// OLE initialised on this thread while this lives.
struct OleSession {
  HRESULT result = OleInitialize(nullptr);
  OleSession() = default;
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  ~OleSession() {
    if (SUCCEEDED(result)) OleUninitialize();
  }
};

// HKEY_LOCAL_MACHINE mapped onto the current user's key while this lives.
class MachineMappedToUser {
 public:
  MachineMappedToUser() {
    HKEY user = nullptr;
    status_ = RegOpenCurrentUser(KEY_ALL_ACCESS, &user);
    if (status_ != ERROR_SUCCESS) return;
    user_.reset(user);
    status_ = RegOverridePredefKey(HKEY_LOCAL_MACHINE, user);
  }
  MachineMappedToUser(const MachineMappedToUser&) = delete;
  MachineMappedToUser& operator=(const MachineMappedToUser&) = delete;
  ~MachineMappedToUser() {
    if (status_ == ERROR_SUCCESS) RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
  }
  LSTATUS status() const { return status_; }

 private:
  UniqueKey user_;
  LSTATUS status_ = ERROR_SUCCESS;
};

int Fail(HRESULT result, const char* what) {
  std::fprintf(stderr, "corvane-register: %s failed (0x%08lX)\n", what,
               static_cast<unsigned long>(result));
  return static_cast<int>(result);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool unregister = argc == 3 && std::wstring(argv[1]) == L"/u";
  if (argc != 2 && !unregister) {
    std::fputs("usage: corvane-register [/u] PATH\\Corvane.dll\n", stderr);
    return 2;
  }
  const wchar_t* dll_path = argv[argc - 1];

  // COM as regsvr32 sets it up before calling the DLL.
  const OleSession ole;
  if (FAILED(ole.result)) return Fail(ole.result, "OleInitialize");

  // Loaded (with its own dependencies) before the mapping, so only the DLL's function sees it.
  UniqueModule dll(LoadLibraryExW(dll_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!dll) return Fail(HRESULT_FROM_WIN32(GetLastError()), "loading the DLL");
  const char* export_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll.get(), export_name)));
  if (entry == nullptr) return Fail(HRESULT_FROM_WIN32(GetLastError()), export_name);

  HRESULT result = S_OK;
  {
    const MachineMappedToUser mapping;
    if (mapping.status() != ERROR_SUCCESS)
      return Fail(HRESULT_FROM_WIN32(mapping.status()), "mapping the machine's key to the user's");
    result = entry();
  }
  return FAILED(result) ? Fail(result, export_name) : 0;
}
