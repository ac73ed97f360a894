// Registration of Corvane.dll: its COM entries and the Office add-in entry through which
// Excel finds it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace corvane::addin::com {

// What registration writes, below a classes key (HKLM\Software\Classes, which every user
// sees in HKEY_CLASSES_ROOT, or a user's HKCU\Software\Classes):
//   CLSID\{class}             "Corvane.Connect"; InprocServer32 (path, ThreadingModel
//                             Apartment), ProgID, TypeLib
//   Corvane.Connect           "Corvane.Connect"; CLSID
//   Interface\{_Connect}      "_Connect"; ProxyStubClsid, ProxyStubClsid32 (the type
//                             library marshaler), TypeLib (identifier, Version 1.0)
//   TypeLib\{library}\1.0     "Reduce xl file Size"; 0\win64 (path), FLAGS, HELPDIR
// and below the current user's key:
//   Software\Microsoft\Office\Excel\Addins\Corvane.Connect
//                             FriendlyName, Description "Excel Corvane", LoadBehavior 3,
//                             CommandLineSafe 0
// Writing twice leaves the same single set; removal takes away exactly these keys (and the
// TypeLib\{library} key when no other version is left in it). Failures throw Win32Error.
//
// The 32-bit and the 64-bit DLL can both be registered on 64-bit Windows, where the CLSID
// key (and Interface) of each lives in its own registry view while the ProgID key, the
// type library's version key and the add-in entry are shared. What belongs to one DLL
// alone is its class and its platform's path of the type library (0\win64 or 0\win32).
class Registrar {
 public:
  explicit Registrar(std::wstring dll_path) : dll_path_(std::move(dll_path)) {}

  void RegisterClasses(HKEY classes) const;
  // UnregisterOwnClasses and then UnregisterSharedClasses.
  void UnregisterClasses(HKEY classes) const;
  // The class and this platform's type library path.
  void UnregisterOwnClasses(HKEY classes) const;
  // The entries both bitnesses write alike: ProgID, interface, the type library's version.
  void UnregisterSharedClasses(HKEY classes) const;
  void RegisterAddIn(HKEY current_user) const;
  void UnregisterAddIn(HKEY current_user) const;

 private:
  std::wstring dll_path_;
};

// Opens a classes key for writing; returns a Win32 status, ERROR_ACCESS_DENIED when the
// caller may not write there.
using ClassesOpener = std::function<LSTATUS(HKEY* classes)>;

// The machine's classes key (HKLM\Software\Classes), opened for writing.
LSTATUS OpenMachineClasses(HKEY* classes);

// DllRegisterServer: checks that the DLL's type library loads, writes the COM entries in
// the machine's classes when it may and in the user's (HKCU\Software\Classes) when that is
// refused, then the add-in entry. Returns S_OK or the first failure's HRESULT.
HRESULT RegisterServer(const std::wstring& dll_path,
                       const ClassesOpener& open_machine_classes = OpenMachineClasses) noexcept;
// DllUnregisterServer: removes the COM entries from both classes keys (wherever they are)
// and the add-in entry. The shared entries of a classes key stay while the other bitness's
// class is registered there (its registry view), the add-in entry while it is registered
// anywhere; the last one out removes them in both views. Returns S_OK or the first
// failure's HRESULT; entries that are not there are no failure.
HRESULT UnregisterServer(const std::wstring& dll_path,
                         const ClassesOpener& open_machine_classes = OpenMachineClasses) noexcept;

}  // namespace corvane::addin::com
