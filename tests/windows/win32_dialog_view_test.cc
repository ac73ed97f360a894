// frmAddIn's Win32 window: its layout at the window's DPI, its colours, its picture, icon and
// tool tips, its tab order, and a window that an own handler unloads staying until that
// handler has returned.
#include "dialog/win32/win32_dialog_view.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "dialog/frm_add_in.h"
#include "dialog/win32/dialog_resources.h"
#include "dialog/win32/gdi_object.h"
#include "dialog/win32/window_dpi.h"
#include "excel_main_window.h"
#include "host/automation_error.h"
#include "shown_dialog.h"

namespace corvane::dialog::win32 {
namespace {

using test_support::ShownDialog;

RECT ClientRectOf(HWND control, HWND parent) {
  RECT area = {};
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

TEST(Win32DialogViewTest, ControlsSitWhereTheirTwipsSayAtTheWindowsDpi) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  const UINT dpi = WindowDpi(shown.window);
  RECT client = {};
  GetClientRect(shown.window, &client);
  EXPECT_EQ(client.right, MulDiv(5203, static_cast<int>(dpi), 1440));
  EXPECT_EQ(client.bottom, MulDiv(4037, static_cast<int>(dpi), 1440));
  for (const ControlLayout& layout : FrmAddInControls()) {
    if (layout.kind == ControlKind::kPicture) continue;
    SCOPED_TRACE(layout.id);
    HWND control = GetDlgItem(shown.window, layout.id);
    ASSERT_NE(control, nullptr);
    const RECT area = ClientRectOf(control, shown.window);
    EXPECT_EQ(area.left, TwipsToPixels(layout.left, dpi));
    EXPECT_EQ(area.top, TwipsToPixels(layout.top, dpi));
    EXPECT_EQ(area.right - area.left, TwipsToPixels(layout.width, dpi));
    EXPECT_EQ(area.bottom - area.top, TwipsToPixels(layout.height, dpi));
  }
  // At 96 dots per inch, 15 twips are one pixel: OK is 81 x 25 at (24, 200).
  if (dpi == 96) {
    const RECT ok = ClientRectOf(GetDlgItem(shown.window, kOKButton), shown.window);
    EXPECT_EQ(ok.left, 24);
    EXPECT_EQ(ok.top, 200);
    EXPECT_EQ(ok.right, 105);
    EXPECT_EQ(ok.bottom, 225);
  }
}

TEST(Win32DialogViewTest, EachControlIsPaintedInItsColour) {
  ShownDialog shown;
  HDC dc = GetDC(shown.window);
  const struct {
    ControlId id;
    UINT message;
    COLORREF colour;
  } cases[] = {{kText1, WM_CTLCOLORSTATIC, RGB(255, 255, 192)},  // read-only edit
               {kCheck1, WM_CTLCOLORSTATIC, RGB(192, 255, 255)},
               {kCheck2, WM_CTLCOLORSTATIC, RGB(255, 255, 128)},
               {kLabel1, WM_CTLCOLORSTATIC, RGB(192, 192, 192)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(shown.window, c.message, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(GetDlgItem(shown.window, c.id))));
    LOGBRUSH colour = {};
    ASSERT_NE(GetObjectW(brush, sizeof(colour), &colour), 0);
    EXPECT_EQ(colour.lbColor, c.colour);
    EXPECT_EQ(GetBkColor(dc), c.colour);
  }
  ReleaseDC(shown.window, dc);
  // The buttons paint themselves, which is how a push button gets a colour.
  for (ControlId id : {kOKButton, kCancelButton, kCommand1})
    EXPECT_EQ(GetWindowLongW(GetDlgItem(shown.window, id), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
}

// What the window paints beneath its controls, read back pixel by pixel.
class Background {
 public:
  explicit Background(HWND window) {
    GetClientRect(window, &client_);
    bitmap_ = Bitmap(CreateCompatibleBitmap(screen_.get(), client_.right, client_.bottom));
    selected_.emplace(memory_.get(), bitmap_.get());
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory_.get()), 0);
  }
  COLORREF At(int x, int y) const { return GetPixel(memory_.get(), x, y); }
  const RECT& client() const { return client_; }

 private:
  RECT client_ = {};
  ScreenDc screen_;
  MemoryDc memory_{screen_.get()};
  Bitmap bitmap_;
  std::optional<Selection> selected_;
};

TEST(Win32DialogViewTest, ImageOneStretchesThePictureOverItsPlaceBeneathTheControls) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  const UINT dpi = WindowDpi(shown.window);
  const Background background(shown.window);
  const int width = TwipsToPixels(5200, dpi);
  const int height = TwipsToPixels(4000, dpi);

  // The picture's hue turns from red at its top left to violet at its bottom right; a
  // picture upside down, unstretched or missing shows other colours at these places.
  const struct {
    const char* place;
    double x, y;  // fractions of Image1's size
    bool (*expected)(int red, int green, int blue);
  } cases[] = {
      {"dark frame, left edge", 0.0, 0.5,
       [](int r, int g, int b) { return r < 90 && g < 90 && b < 130; }},
      {"dark frame, bottom edge", 0.5, 0.999,
       [](int r, int g, int b) { return r < 90 && g < 90 && b < 130; }},
      {"orange near the top left", 0.08, 0.08,
       [](int r, int, int b) { return r > 200 && b < 110; }},
      {"green in the middle", 0.5, 0.5, [](int r, int g, int) { return g > r + 100; }},
      {"violet near the bottom right", 0.92, 0.9, [](int, int g, int b) { return b > g + 100; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    const COLORREF colour =
        background.At(static_cast<int>(c.x * width), static_cast<int>(c.y * height));
    EXPECT_TRUE(c.expected(GetRValue(colour), GetGValue(colour), GetBValue(colour)))
        << "red " << int{GetRValue(colour)} << ", green " << int{GetGValue(colour)} << ", blue "
        << int{GetBValue(colour)};
  }
  // Below Image1 the window shows its own colour.
  if (background.client().bottom > height) {
    EXPECT_EQ(background.At(width / 2, background.client().bottom - 1), kFormBackground);
  }
}

TEST(Win32DialogViewTest, TheWindowCarriesItsSixteenColourIconInBothSizes) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  const struct {
    int index;
    int size;
  } cases[] = {{GCLP_HICON, 32}, {GCLP_HICONSM, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(shown.window, c.index));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    const Bitmap colour(info.hbmColor);
    const Bitmap mask(info.hbmMask);
    BITMAP bits = {};
    ASSERT_NE(GetObjectW(colour.get(), sizeof(bits), &bits), 0);
    EXPECT_EQ(bits.bmWidth, c.size);
    EXPECT_EQ(bits.bmHeight, c.size);
  }

  // The icon as stored: both sizes, each in 16 colours of 4 bits.
#pragma pack(push, 2)
  struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    WORD id;
  };
#pragma pack(pop)
  const HMODULE module = GetModuleHandleW(nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(IDI_FRMADDIN), MAKEINTRESOURCEW(14));
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  ASSERT_EQ(directory[2], 2);  // idReserved, idType, idCount
  const auto* entries = reinterpret_cast<const GroupEntry*>(directory + 3);
  std::vector<int> sizes;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].width, entries[i].height);
    EXPECT_EQ(entries[i].colours, 16);
    EXPECT_EQ(entries[i].bit_count, 4);
    sizes.push_back(entries[i].width);
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32}));
}

// The tool tip window the dialog made for its controls.
struct ToolTipsSearch {
  HWND dialog;
  HWND found;
};

BOOL CALLBACK FindToolTips(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ToolTipsSearch*>(context);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (GetWindow(window, GW_OWNER) != search->dialog || lstrcmpiW(name, TOOLTIPS_CLASSW) != 0)
    return TRUE;
  search->found = window;
  return FALSE;
}

HWND ToolTipsOf(HWND dialog) {
  ToolTipsSearch search = {dialog, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &FindToolTips, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(Win32DialogViewTest, OnlyTheCheckBoxesHaveToolTips) {
  ShownDialog shown;
  const HWND tips = ToolTipsOf(shown.window);
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 2);
  const struct {
    ControlId id;
    const wchar_t* tip;  // empty: none
  } cases[] = {
      {kCheck1, L"In a worksheet clears all formatting after last row in a data"},
      {kCheck2, L"cleans code modules except document's class module."},
      {kText1, L""},
      {kOKButton, L""},
      {kCancelButton, L""},
      {kCommand1, L""},
      {kLabel1, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = shown.window;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(shown.window, c.id));
    tool.lpszText = text;
    SendMessageW(tips, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), c.tip);
  }
}

TEST(Win32DialogViewTest, TheControlsFollowTheirTabOrder) {
  ShownDialog shown;
  std::vector<int> order;
  for (HWND child = GetWindow(shown.window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    order.push_back(GetDlgCtrlID(child));
  EXPECT_EQ(order, (std::vector<int>{kOKButton, kCancelButton, kText1, kCommand1, kCheck1, kCheck2,
                                     kLabel1}));
}

TEST(Win32DialogViewTest, AWindowItsOwnHandlerUnloadsGoesWhenTheHandlerReturns) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  SendMessageW(GetDlgItem(shown.window, kCancelButton), BM_CLICK, 0, 0);
  EXPECT_EQ(shown.owner->hides, 1);
  EXPECT_TRUE(shown.owner->window_during_hide);
  EXPECT_FALSE(IsWindow(shown.window));
  EXPECT_FALSE(shown.dialog->IsLoaded());
}

TEST(Win32DialogViewTest, ClosingTheWindowUnloadsTheDialogAndNothingElse) {
  ShownDialog shown;
  SendMessageW(shown.window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(shown.window));
  EXPECT_FALSE(shown.dialog->IsLoaded());
  EXPECT_EQ(shown.owner->hides, 0);
}

// Excel 2013 and later destroy a workbook's window, and the dialog attached to it, when the
// workbook closes: the dialog then counts as closed, so that the next Show opens it again.
TEST(Win32DialogViewTest, AWindowDestroyedWithExcelsUnloadsTheDialogAndNothingElse) {
  auto excel = std::make_unique<test_support::ExcelMainWindow>();
  ShownDialog shown(excel->get());
  ASSERT_EQ(GetAncestor(shown.window, GA_PARENT), excel->get());
  ASSERT_TRUE(shown.dialog->xlapp());
  shown.dialog->controls().check1 = kChecked;

  excel.reset();

  EXPECT_FALSE(IsWindow(shown.window));
  EXPECT_FALSE(shown.dialog->IsLoaded());
  EXPECT_FALSE(shown.dialog->xlapp());  // Excel's application is no longer held
  EXPECT_EQ(shown.dialog->controls().check1, kUnchecked);
  EXPECT_EQ(shown.owner->hides, 0);

  // Shown again, it loads afresh over the window it is given now.
  test_support::ExcelMainWindow other;
  shown.owner->SetExcelWindow(other.get());
  shown.dialog->Show();
  const HWND again = reinterpret_cast<HWND>(shown.dialog->view().Handle());
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(IsWindowVisible(again));
  EXPECT_EQ(GetAncestor(again, GA_PARENT), other.get());
  EXPECT_EQ(shown.dialog->controls().caption, "Corvane Ver. 1.02");
}

// Destroyed while one of its handlers runs, the dialog stays loaded until the handler returns,
// so the handler never finds Excel's application or its controls taken away under it.
TEST(Win32DialogViewTest, AWindowDestroyedDuringAHandlerUnloadsTheDialogWhenTheHandlerReturns) {
  auto excel = std::make_unique<test_support::ExcelMainWindow>();
  ShownDialog shown(excel->get());
  ASSERT_EQ(GetAncestor(shown.window, GA_PARENT), excel->get());
  std::optional<bool> loaded_during_handler;
  shown.owner->instead_of_unloading = [&] {
    excel.reset();
    loaded_during_handler = shown.dialog->IsLoaded();
  };

  SendMessageW(GetDlgItem(shown.window, kCancelButton), BM_CLICK, 0, 0);

  EXPECT_EQ(shown.owner->hides, 1);
  EXPECT_EQ(loaded_during_handler, std::optional<bool>(true));
  EXPECT_FALSE(IsWindow(shown.window));
  EXPECT_FALSE(shown.dialog->IsLoaded());
}

}  // namespace
}  // namespace corvane::dialog::win32
