#include "platform/win32/win32_window_parent.h"

#include <windows.h>

namespace corvane::platform::win32 {

WindowHandle Win32WindowParent::FindTopLevelByClass(const std::string& class_name) {
  return reinterpret_cast<WindowHandle>(FindWindowA(class_name.c_str(), nullptr));
}

WindowHandle Win32WindowParent::SetParent(WindowHandle child, WindowHandle parent) {
  return reinterpret_cast<WindowHandle>(
      ::SetParent(reinterpret_cast<HWND>(child), reinterpret_cast<HWND>(parent)));
}

}  // namespace corvane::platform::win32
