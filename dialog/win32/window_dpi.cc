#include "dialog/win32/window_dpi.h"

#include "dialog/win32/gdi_object.h"

namespace corvane::dialog::win32 {
namespace {

constexpr UINT kDefaultDpi = 96;

template <typename Function>
Function Lookup(const wchar_t* module_name, const char* name) {
  const HMODULE module = GetModuleHandleW(module_name);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

const DpiFunctions& SystemDpiFunctions() {
  // user32 is loaded in every process that has windows, this one included.
  static const DpiFunctions functions = {
      Lookup<UINT(WINAPI*)(HWND)>(L"user32.dll", "GetDpiForWindow"),
  };
  return functions;
}

UINT WindowDpi(HWND window, const DpiFunctions& functions) {
  if (functions.get_dpi_for_window != nullptr) {
    if (const UINT dpi = functions.get_dpi_for_window(window); dpi != 0) return dpi;
  }
  const ScreenDc screen;
  if (screen.get() != nullptr) {
    if (const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX); dpi > 0)
      return static_cast<UINT>(dpi);
  }
  return kDefaultDpi;
}

}  // namespace corvane::dialog::win32
