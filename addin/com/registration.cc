#include "addin/com/registration.h"

#include <oleauto.h>

#include <optional>

#include "addin/com/corvane_ids.h"
#include "host/com/com_boundary.h"
#include "host/com/com_ptr.h"
#include "platform/win32/registry_key.h"
#include "winapi/win32_error.h"

namespace corvane::addin::com {
namespace {

using host::com::ComBoundary;
using platform::win32::DeleteRegistryKeyIfEmpty;
using platform::win32::DeleteRegistryTree;
using platform::win32::RegistryKey;
using platform::win32::UniqueRegistryKey;
using winapi::Win32Error;

#ifdef _WIN64
constexpr wchar_t kPlatformKey[] = L"win64";
constexpr REGSAM kOtherView = KEY_WOW64_32KEY;
#else
constexpr wchar_t kPlatformKey[] = L"win32";
constexpr REGSAM kOtherView = KEY_WOW64_64KEY;
#endif
// The classes key below HKLM (every user's, in HKEY_CLASSES_ROOT) and below HKCU.
constexpr wchar_t kClasses[] = L"Software\\Classes";
constexpr wchar_t kAddInsKey[] = L"Software\\Microsoft\\Office\\Excel\\Addins\\";

std::wstring ClassKey() {
  return L"CLSID\\" + GuidText(CLSID_Connect);
}
std::wstring InterfaceKey() {
  return L"Interface\\" + GuidText(IID__Connect);
}
std::wstring LibraryKey() {
  return L"TypeLib\\" + GuidText(LIBID_Corvane);
}
std::wstring AddInKey() {
  return std::wstring(kAddInsKey) + kProgId;
}
std::wstring LibraryVersionKey() {
  return LibraryKey() + L"\\" + kLibraryVersion;
}

// Whether the other bitness's DLL is registered as the class in the classes key of root
// (HKLM or HKCU): its server path, seen in its registry view. On 32-bit Windows the one view
// is this DLL's own, whose class is removed before anyone asks.
bool OtherBitnessRegistered(HKEY root) {
  std::optional<RegistryKey> server =
      RegistryKey::Open(root, std::wstring(kClasses) + L"\\" + ClassKey() + L"\\InprocServer32",
                        KEY_READ | kOtherView);
  if (!server) return false;
  std::optional<std::wstring> path = server->GetString(L"");
  return path && !path->empty();
}

// The shared entries as the other view sees them, where they are not shared after all
// (Interface, which 64-bit Windows keeps per view).
void UnregisterSharedInOtherView(HKEY root) {
  const std::wstring classes = std::wstring(kClasses) + L"\\";
  for (const std::wstring& key : {std::wstring(kProgId), InterfaceKey(), LibraryVersionKey()})
    DeleteRegistryTree(root, classes + key, kOtherView);
  DeleteRegistryKeyIfEmpty(root, classes + LibraryKey(), kOtherView);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A classes key opened by a ClassesOpener (owned only when the opener succeeded), and the
// opener's status.
struct OpenedClasses {
  LSTATUS status = ERROR_SUCCESS;
  UniqueRegistryKey key;
};

OpenedClasses OpenClasses(const ClassesOpener& open) {
  HKEY key = nullptr;
  const LSTATUS status = open(&key);
  return {status, UniqueRegistryKey(status == ERROR_SUCCESS ? key : nullptr)};
}

}  // namespace

void Registrar::RegisterClasses(HKEY classes) const {
  const std::wstring library_id = GuidText(LIBID_Corvane);
  const std::wstring class_id = GuidText(CLSID_Connect);

  RegistryKey class_key = RegistryKey::Create(classes, ClassKey());
  class_key.SetString(L"", kProgId);
  RegistryKey server = RegistryKey::Create(class_key.get(), L"InprocServer32");
  server.SetString(L"", dll_path_);
  server.SetString(L"ThreadingModel", L"Apartment");
  RegistryKey::Create(class_key.get(), L"ProgID").SetString(L"", kProgId);
  RegistryKey::Create(class_key.get(), L"TypeLib").SetString(L"", library_id);

  RegistryKey prog_id = RegistryKey::Create(classes, kProgId);
  prog_id.SetString(L"", kProgId);
  RegistryKey::Create(prog_id.get(), L"CLSID").SetString(L"", class_id);

  RegistryKey interface_key = RegistryKey::Create(classes, InterfaceKey());
  interface_key.SetString(L"", kInterfaceName);
  RegistryKey::Create(interface_key.get(), L"ProxyStubClsid").SetString(L"", kTypeLibraryMarshaler);
  RegistryKey::Create(interface_key.get(), L"ProxyStubClsid32")
      .SetString(L"", kTypeLibraryMarshaler);
  RegistryKey interface_library = RegistryKey::Create(interface_key.get(), L"TypeLib");
  interface_library.SetString(L"", library_id);
  interface_library.SetString(L"Version", kLibraryVersion);

  RegistryKey version = RegistryKey::Create(classes, LibraryVersionKey());
  version.SetString(L"", kLibraryHelpString);
  RegistryKey::Create(version.get(), std::wstring(L"0\\") + kPlatformKey).SetString(L"", dll_path_);
  RegistryKey::Create(version.get(), L"FLAGS").SetString(L"", L"0");
  RegistryKey::Create(version.get(), L"HELPDIR").SetString(L"", FolderOf(dll_path_));
}

void Registrar::UnregisterClasses(HKEY classes) const {
  UnregisterOwnClasses(classes);
  UnregisterSharedClasses(classes);
}

void Registrar::UnregisterOwnClasses(HKEY classes) const {
  DeleteRegistryTree(classes, ClassKey());
  DeleteRegistryTree(classes, LibraryVersionKey() + L"\\0\\" + kPlatformKey);
  DeleteRegistryKeyIfEmpty(classes, LibraryVersionKey() + L"\\0");
}

void Registrar::UnregisterSharedClasses(HKEY classes) const {
  DeleteRegistryTree(classes, kProgId);
  DeleteRegistryTree(classes, InterfaceKey());
  DeleteRegistryTree(classes, LibraryVersionKey());
  DeleteRegistryKeyIfEmpty(classes, LibraryKey());
}

void Registrar::RegisterAddIn(HKEY current_user) const {
  RegistryKey add_in = RegistryKey::Create(current_user, AddInKey());
  add_in.SetString(L"FriendlyName", kAddInName);
  add_in.SetString(L"Description", kAddInName);
  add_in.SetDword(L"LoadBehavior", 3);
  add_in.SetDword(L"CommandLineSafe", 0);
}

void Registrar::UnregisterAddIn(HKEY current_user) const {
  DeleteRegistryTree(current_user, AddInKey());
}

LSTATUS OpenMachineClasses(HKEY* classes) {
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClasses, 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_READ | KEY_WRITE, nullptr, classes, nullptr);
}

HRESULT RegisterServer(const std::wstring& dll_path,
                       const ClassesOpener& open_machine_classes) noexcept {
  {
    host::com::ComPtr<ITypeLib> library;
    const HRESULT loaded = LoadTypeLibEx(dll_path.c_str(), REGKIND_NONE, library.put());
    if (FAILED(loaded)) return loaded;
  }
  const Registrar registrar(dll_path);
  HRESULT result = ComBoundary([&] {
    const OpenedClasses machine = OpenClasses(open_machine_classes);
    if (machine.status == ERROR_SUCCESS) {
      registrar.RegisterClasses(machine.key.get());
    } else if (machine.status == ERROR_ACCESS_DENIED) {
      registrar.RegisterClasses(RegistryKey::Create(HKEY_CURRENT_USER, kClasses).get());
    } else {
      throw Win32Error(static_cast<DWORD>(machine.status), "opening the machine's classes");
    }
  });
  if (FAILED(result)) return result;
  return ComBoundary([&] { registrar.RegisterAddIn(HKEY_CURRENT_USER); });
}

HRESULT UnregisterServer(const std::wstring& dll_path,
                         const ClassesOpener& open_machine_classes) noexcept {
  const Registrar registrar(dll_path);
  HRESULT first = S_OK;
  auto keep_first = [&](HRESULT result) {
    if (SUCCEEDED(first)) first = result;
  };
  // This bitness's class goes first, so that only the other bitness can still be found.
  auto unregister = [&](HKEY classes, HKEY root) {
    registrar.UnregisterOwnClasses(classes);
    if (OtherBitnessRegistered(root)) return;
    registrar.UnregisterSharedClasses(classes);
    UnregisterSharedInOtherView(root);
  };
  keep_first(ComBoundary([&] {
    const OpenedClasses machine = OpenClasses(open_machine_classes);
    if (machine.status == ERROR_SUCCESS) {
      unregister(machine.key.get(), HKEY_LOCAL_MACHINE);
    } else if (machine.status != ERROR_ACCESS_DENIED) {
      throw Win32Error(static_cast<DWORD>(machine.status), "opening the machine's classes");
    } else if (RegistryKey::Open(HKEY_CLASSES_ROOT, ClassKey()) &&
               !RegistryKey::Open(HKEY_CURRENT_USER, std::wstring(kClasses) + L"\\" + ClassKey())) {
      // Registered for the whole machine by someone who could; this caller cannot undo it.
      throw Win32Error(ERROR_ACCESS_DENIED, "removing the machine's registration");
    }
  }));
  keep_first(ComBoundary([&] {
    if (std::optional<RegistryKey> user =
            RegistryKey::Open(HKEY_CURRENT_USER, kClasses, KEY_READ | KEY_WRITE))
      unregister(user->get(), HKEY_CURRENT_USER);
  }));
  keep_first(ComBoundary([&] {
    // Excel of the other bitness still loads the add-in through this entry.
    if (OtherBitnessRegistered(HKEY_LOCAL_MACHINE) || OtherBitnessRegistered(HKEY_CURRENT_USER))
      return;
    registrar.UnregisterAddIn(HKEY_CURRENT_USER);
  }));
  return first;
}

}  // namespace corvane::addin::com
