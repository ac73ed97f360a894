// Attaching a window to another: user32's FindWindowA and SetParent.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::platform {

// Window handles travel as integers so that the core needs no <windows.h>; 0 is no window.
using WindowHandle = intptr_t;

class WindowParent {
 public:
  virtual ~WindowParent() = default;
  // The first top-level window of the class, no title; 0 when there is none.
  virtual WindowHandle FindTopLevelByClass(const std::string& class_name) = 0;
  // Makes parent the parent of child; returns the previous parent (0 on failure).
  virtual WindowHandle SetParent(WindowHandle child, WindowHandle parent) = 0;
};

}  // namespace corvane::platform
