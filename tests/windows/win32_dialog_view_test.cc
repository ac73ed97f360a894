// frmAddIn's Win32 window: its layout at the window's DPI, its colours, its tab order, and a
// window that an own handler unloads staying until that handler has returned.
#include "dialog/win32/win32_dialog_view.h"

#include <gtest/gtest.h>

#include "dialog/frm_addin.h"
#include "host/automation_error.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/win32/win32_window_parent.h"
#include "recording_host_object.h"

namespace corvane::dialog::win32 {
namespace {

// The add-in object behind the dialog: hands out an application of version 12.0 without a
// window of its own, and unloads the dialog when asked to hide it, noting whether the
// window was still there while the handler ran.
class Owner final : public DialogOwner {
 public:
  Owner() {
    application_->Respond([](const testing::RecordingHostObject::Call& call) -> host::Variant {
      if (call.member == "Version") return host::Variant("12.0");
      if (call.member == "Hwnd") return host::Variant(int32_t{0});
      throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
    });
  }
  host::Object OfficeApp() override { return application_; }
  void Hide() override {
    ++hides;
    if (auto dialog = dialog_.lock()) {
      const HWND window = reinterpret_cast<HWND>(dialog->view().Handle());
      dialog->Unload();
      window_during_hide = IsWindow(window) != FALSE;
    }
  }
  void Attach(const std::shared_ptr<FrmAddIn>& dialog) { dialog_ = dialog; }

  int hides = 0;
  bool window_during_hide = false;

 private:
  std::shared_ptr<testing::RecordingHostObject> application_ =
      std::make_shared<testing::RecordingHostObject>("Application");
  std::weak_ptr<FrmAddIn> dialog_;
};

struct ShownDialog {
  platform::MemorySettingsStore settings;
  platform::win32::Win32WindowParent windows;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<FrmAddIn> dialog;
  HWND window = nullptr;

  ShownDialog() {
    platform::Services services;
    services.settings = &settings;
    services.windows = &windows;
    dialog = std::make_shared<FrmAddIn>(services, std::make_unique<Win32DialogView>());
    owner->Attach(dialog);
    dialog->SetMyConnect(owner);
    dialog->Show();
    window = reinterpret_cast<HWND>(dialog->view().Handle());
  }
};

RECT ClientRectOf(HWND control, HWND parent) {
  RECT area = {};
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

TEST(Win32DialogViewTest, ControlsSitWhereTheirTwipsSayAtTheWindowsDpi) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  const UINT dpi = GetDpiForWindow(shown.window);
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

}  // namespace
}  // namespace corvane::dialog::win32
