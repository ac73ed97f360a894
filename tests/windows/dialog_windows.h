// The add-in's dialog windows as a test finds them, and Connect's FormDisplayed through _Connect.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "addin/com/corvane_ids.h"
#include "host/com/com_ptr.h"

namespace corvane::test_support {

// The dialog's windows attached to excel_window, then those left top-level.
inline std::vector<HWND> DialogWindows(HWND excel_window) {
  std::vector<HWND> found;
  for (HWND parent : {excel_window, static_cast<HWND>(nullptr)}) {
    HWND window = nullptr;
    while ((window = FindWindowExW(parent, window, L"CorvaneFrmAddIn", nullptr)) != nullptr)
      found.push_back(window);
  }
  return found;
}

template <typename Interface>
bool FormDisplayedOf(const host::com::ComPtr<Interface>& connect) {
  VARIANT_BOOL displayed = 0x1234;
  EXPECT_EQ(connect.template As<_Connect>()->get_FormDisplayed(&displayed), S_OK);
  return displayed == VARIANT_TRUE;
}

}  // namespace corvane::test_support
