// Runs the thread's pending window messages, as Excel's message loop would between two calls.
#pragma once

#include <windows.h>

namespace corvane::test_support {

inline void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace corvane::test_support
