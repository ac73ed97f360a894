// The error number a call fails with, for tests that check how a call fails.
#pragma once

#include <cstdint>
#include <functional>

#include "host/automation_error.h"

namespace corvane::test_support {

// The error number (Visual Basic's) the call fails with; 0 when it does not fail.
inline int32_t ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const host::AutomationError& error) {
    return error.Number();
  }
  return 0;
}

}  // namespace corvane::test_support
