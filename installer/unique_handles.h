// Owners of the Win32 handles the setup's programs hold: a loaded module, a registry key, a
// kernel object.
#pragma once

#include <windows.h>

#include "winapi/unique_handle.h"

namespace corvane::installer {

struct ModuleFree {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
// A loaded DLL, freed on destruction.
using UniqueModule = winapi::UniqueHandle<HMODULE, ModuleFree>;

struct KeyClose {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
// An open registry key, closed on destruction.
using UniqueKey = winapi::UniqueHandle<HKEY, KeyClose>;

struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel object handle (process, snapshot), closed on destruction.
using UniqueKernelObject = winapi::UniqueHandle<HANDLE, HandleClose>;

}  // namespace corvane::installer
