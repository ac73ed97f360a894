// The window's DPI on every Windows from 7 on: GetDpiForWindow where user32 has it, else the
// system DPI of the screen.
#include "dialog/win32/window_dpi.h"

#include <gtest/gtest.h>

#include "dialog/win32/gdi_object.h"

namespace corvane::dialog::win32 {
namespace {

UINT WINAPI Dpi144(HWND) {
  return 144;
}
UINT WINAPI NoDpi(HWND) {
  return 0;  // what GetDpiForWindow answers for a handle that is not a window
}

TEST(WindowDpiTest, NewerWindowsAnswersForTheWindowOlderWindowsWithTheSystemDpi) {
  const ScreenDc screen;
  const UINT system_dpi = static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSX));
  ASSERT_GT(system_dpi, 0u);
  const HWND desktop = GetDesktopWindow();
  const struct {
    const char* windows;
    DpiFunctions functions;
    UINT expected;
  } cases[] = {
      {"Windows 7: no GetDpiForWindow", {}, system_dpi},
      {"Windows 10 1607 on", {&Dpi144}, 144},
      {"GetDpiForWindow failing", {&NoDpi}, system_dpi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windows);
    EXPECT_EQ(WindowDpi(desktop, c.functions), c.expected);
  }
}

TEST(WindowDpiTest, TheLookUpFindsWhatUserThirtyTwoExports) {
  const auto exported =
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow"));
  EXPECT_EQ(reinterpret_cast<void*>(SystemDpiFunctions().get_dpi_for_window), exported);
}

}  // namespace
}  // namespace corvane::dialog::win32
