// Win32 (platform/win32): FindWindowA and SetParent from user32.
#pragma once

#include "platform/window_parent.h"

namespace corvane::platform::win32 {

class Win32WindowParent : public WindowParent {
 public:
  // FindWindowA(class_name, no title).
  WindowHandle FindTopLevelByClass(const std::string& class_name) override;
  WindowHandle SetParent(WindowHandle child, WindowHandle parent) override;
};

}  // namespace corvane::platform::win32
