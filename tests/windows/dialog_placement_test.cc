// frmAddIn's place over Excel's main window, which need not be maximised nor on the screen's
// corner: attached to it, the window lies wholly inside the visible part of its client area,
// centred over it where it fits and at its top left where it does not, at full size; where
// Windows refuses the attachment, Excel's window owns the dialog instead.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "excel_main_window.h"
#include "platform/win32/win32_window_parent.h"
#include "shown_dialog.h"

namespace corvane::dialog::win32 {
namespace {

using test_support::ExcelMainWindow;
using test_support::ShownDialog;

RECT WindowOnScreen(HWND window) {
  RECT place = {};
  GetWindowRect(window, &place);
  return place;
}

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

std::string Show(const RECT& r) {
  char text[80] = {};
  snprintf(text, sizeof(text), "(%ld, %ld)-(%ld, %ld)", r.left, r.top, r.right, r.bottom);
  return text;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// What the screen shows of the window's client area: the part inside the work area.
RECT VisibleClient(const ExcelMainWindow& excel) {
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT client = excel.ClientOnScreen();
  RECT visible = {};
  IntersectRect(&visible, &client, &work);
  return visible;
}

// The dialog's size as it is shown on its own, unattached.
RECT UnattachedDialog() {
  const ShownDialog alone;
  return WindowOnScreen(alone.window);
}

TEST(DialogPlacementTest, AttachedTheDialogLiesInsideTheVisibleClientAreaCentredWhereItFits) {
  const RECT alone = UnattachedDialog();
  const struct {
    const char* excel;
    RECT place;
  } cases[] = {
      {"not maximised, away from the screen's corner", {240, 160, 1040, 760}},
      {"towards the bottom right", {600, 450, 1270, 1000}},
      {"partly beyond the screen's left edge", {-300, 100, 600, 800}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.excel);
    const ExcelMainWindow excel(c.place);
    const ShownDialog shown(excel.get());
    ASSERT_EQ(GetAncestor(shown.window, GA_PARENT), excel.get());
    const RECT dialog = WindowOnScreen(shown.window);
    const RECT visible = VisibleClient(excel);
    EXPECT_EQ(Width(dialog), Width(alone));
    EXPECT_EQ(Height(dialog), Height(alone));
    EXPECT_TRUE(Inside(dialog, visible))
        << "dialog " << Show(dialog) << ", visible client area " << Show(visible);
    // Centred over Excel's window where the visible area leaves room for that.
    const RECT frame = WindowOnScreen(excel.get());
    const int centred_left = frame.left + (Width(frame) - Width(dialog)) / 2;
    const int centred_top = frame.top + (Height(frame) - Height(dialog)) / 2;
    if (centred_left >= visible.left && centred_left + Width(dialog) <= visible.right) {
      EXPECT_NEAR(dialog.left, centred_left, 1);
    }
    if (centred_top >= visible.top && centred_top + Height(dialog) <= visible.bottom) {
      EXPECT_NEAR(dialog.top, centred_top, 1);
    }
  }
}

TEST(DialogPlacementTest, OverAnExcelWindowSmallerThanTheDialogItSitsAtTheTopLeftAtFullSize) {
  const RECT alone = UnattachedDialog();
  const ExcelMainWindow excel({300, 200, 500, 350});
  const ShownDialog shown(excel.get());
  const RECT dialog = WindowOnScreen(shown.window);
  const RECT client = excel.ClientOnScreen();
  ASSERT_LT(Width(client), Width(dialog));
  EXPECT_EQ(dialog.left, client.left);
  EXPECT_EQ(dialog.top, client.top);
  EXPECT_EQ(Width(dialog), Width(alone));
  EXPECT_EQ(Height(dialog), Height(alone));
}

// SetParent as Windows 10 1803 and later answers it between windows of different DPI
// awareness: refused, nothing changed.
class RefusingWindowParent final : public platform::win32::Win32WindowParent {
 public:
  platform::WindowHandle SetParent(platform::WindowHandle, platform::WindowHandle) override {
    ++refused;
    return 0;
  }
  int refused = 0;
};

TEST(DialogPlacementTest, WhereSetParentIsRefusedExcelsWindowOwnsTheDialogOverIt) {
  const ExcelMainWindow excel({240, 160, 1040, 760});
  RefusingWindowParent windows;
  const ShownDialog shown(excel.get(), &windows);
  ASSERT_EQ(windows.refused, 1);
  EXPECT_EQ(GetAncestor(shown.window, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetWindow(shown.window, GW_OWNER), excel.get());
  const RECT dialog = WindowOnScreen(shown.window);
  EXPECT_TRUE(Inside(dialog, VisibleClient(excel)))
      << "dialog " << Show(dialog) << ", client area " << Show(excel.ClientOnScreen());
  EXPECT_TRUE(IsWindowVisible(shown.window));
  // Owned, it goes with Excel's window.
  DestroyWindow(excel.get());
  EXPECT_FALSE(IsWindow(shown.window));
}

}  // namespace
}  // namespace corvane::dialog::win32
