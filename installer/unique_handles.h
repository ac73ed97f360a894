// Owners of the Win32 handles the setup's programs hold: a loaded module, a registry key, a
// kernel object.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace corvane::installer {

struct ModuleFree {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
// A loaded DLL, freed on destruction.
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

struct KeyClose {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
// An open registry key, closed on destruction.
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyClose>;

struct HandleClose {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel object handle (process, snapshot), closed on destruction.
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleClose>;

}  // namespace corvane::installer
