// corvane-register: registers or removes Corvane.dll for the current user, or for every user
// of the machine, through the DLL's own DllRegisterServer / DllUnregisterServer. Setup runs
// the copy of the DLL's bitness (a 32-bit DLL can only be loaded by a 32-bit process, a 64-bit
// one by a 64-bit process).
//
//   corvane-register [/u] [/machine] PATH\Corvane.dll    register (/u: unregister)
//
// Exit code 0, or the failing HRESULT (2 for a wrong command line).
//
// The DLL writes its COM entries for the whole machine when it may and for the user when it
// may not, as regsvr32 does, and its Excel add-in entry for the user. While the DLL's function
// runs, one predefined key is mapped onto another, which is what RegOverridePredefKey exists
// for:
// - for the user (the default), HKEY_LOCAL_MACHINE onto the user's own key: a per-user setup
//   must not write the machine's classes even when its user could (an administrator without
//   UAC, Wine), so the entries meant for HKLM\Software\Classes land in HKCU\Software\Classes
//   and nothing outside the user's hive is touched;
// - for every user (/machine, run as administrator), HKEY_CURRENT_USER onto the machine's key:
//   the classes go to HKLM\Software\Classes and the add-in entry to
//   HKLM\Software\Microsoft\Office\Excel\Addins, each in the registry view of this
//   program's bitness, which is the DLL's and the Excel's that loads it. An Excel run as
//   administrator sees only these: COM ignores the per-user classes in an elevated program.
#include <ole2.h>
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <winternl.h>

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

// A handle of the machine's key itself (\Registry\Machine): RegOverridePredefKey wants an
// ordinary open key, and opening HKEY_LOCAL_MACHINE with no subkey may hand back the
// predefined handle (Wine does).
LSTATUS OpenMachineKey(HKEY* key) {
  using NtOpenKeyFunction = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
  const auto nt_open_key = reinterpret_cast<NtOpenKeyFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtOpenKey")));
  if (nt_open_key == nullptr) return ERROR_PROC_NOT_FOUND;
  wchar_t name[] = L"\\Registry\\Machine";
  UNICODE_STRING path = {static_cast<USHORT>(wcslen(name) * sizeof(wchar_t)),
                         static_cast<USHORT>(sizeof(name)), name};
  OBJECT_ATTRIBUTES attributes = {};
  InitializeObjectAttributes(&attributes, &path, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  HANDLE handle = nullptr;
  if (nt_open_key(&handle, KEY_ALL_ACCESS, &attributes) < 0) return ERROR_ACCESS_DENIED;
  *key = static_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// One predefined key mapped onto another while this lives: for the user, HKEY_LOCAL_MACHINE
// onto the current user's key; for the machine, HKEY_CURRENT_USER onto HKEY_LOCAL_MACHINE.
class PredefinedKeyMapping {
 public:
  explicit PredefinedKeyMapping(bool for_machine)
      : mapped_(for_machine ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE) {
    HKEY target = nullptr;
    status_ = for_machine ? OpenMachineKey(&target) : RegOpenCurrentUser(KEY_ALL_ACCESS, &target);
    if (status_ != ERROR_SUCCESS) return;
    target_ = UniqueKey(target);
    status_ = RegOverridePredefKey(mapped_, target);
  }
  PredefinedKeyMapping(const PredefinedKeyMapping&) = delete;
  PredefinedKeyMapping& operator=(const PredefinedKeyMapping&) = delete;
  ~PredefinedKeyMapping() {
    if (status_ == ERROR_SUCCESS) RegOverridePredefKey(mapped_, nullptr);
  }
  LSTATUS status() const { return status_; }

 private:
  HKEY mapped_;
  UniqueKey target_;
  LSTATUS status_ = ERROR_SUCCESS;
};

constexpr wchar_t kMachineAddIn[] = L"Software\\Microsoft\\Office\\Excel\\Addins\\Corvane.Connect";

int Fail(HRESULT result, const char* what) {
  std::fprintf(stderr, "corvane-register: %s failed (0x%08lX)\n", what,
               static_cast<unsigned long>(result));
  return static_cast<int>(result);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bool unregister = false, for_machine = false;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::wstring option = argv[i];
    if (option == L"/u" && !unregister) {
      unregister = true;
    } else if (option == L"/machine" && !for_machine) {
      for_machine = true;
    } else {
      argc = 0;  // a wrong command line
      break;
    }
  }
  if (argc < 2) {
    std::fputs("usage: corvane-register [/u] [/machine] PATH\\Corvane.dll\n", stderr);
    return 2;
  }
  const wchar_t* dll_path = argv[argc - 1];

  // COM as regsvr32 sets it up before calling the DLL.
  const OleSession ole;
  if (FAILED(ole.result)) return Fail(ole.result, "OleInitialize");

  // Loaded (with its own dependencies) before the mapping, so only the DLL's function sees it.
  UniqueModule dll(LoadLibraryExW(dll_path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (dll.get() == nullptr) return Fail(HRESULT_FROM_WIN32(GetLastError()), "loading the DLL");
  const char* export_name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  using Entry = HRESULT(STDAPICALLTYPE*)();
  const auto entry =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll.get(), export_name)));
  if (entry == nullptr) return Fail(HRESULT_FROM_WIN32(GetLastError()), export_name);

  HRESULT result = S_OK;
  {
    const PredefinedKeyMapping mapping(for_machine);
    if (mapping.status() != ERROR_SUCCESS)
      return Fail(HRESULT_FROM_WIN32(mapping.status()),
                  for_machine ? "mapping the user's key to the machine's"
                              : "mapping the machine's key to the user's");
    result = entry();
  }
  if (FAILED(result)) return Fail(result, export_name);
  // The DLL keeps its add-in entry while the other bitness is registered, as the user's entry
  // is one for both; the machine's is one per view, and this program's view is the DLL's.
  if (unregister && for_machine) {
    const LSTATUS removed = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMachineAddIn);
    if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
      return Fail(HRESULT_FROM_WIN32(removed), "removing the machine's add-in entry");
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMachineAddIn);
  }
  return 0;
}
