// Win32 (dialog/win32): frmAddIn as a real window.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "dialog/dialog_view.h"
#include "dialog/win32/dialog_keyboard_hook.h"
#include "dialog/win32/frm_add_in_layout.h"
#include "dialog/win32/gdi_object.h"

namespace corvane::dialog::win32 {

// A top-level window of class "CorvaneFrmAddIn" (until the load handler parents it to
// Excel's main window, over which it then places itself: window_placement.h) with the controls of
// frm_add_in_layout.h placed at the window's DPI, painted in their colours (the buttons are
// owner-drawn, which is how a push button gets a background colour), over Image1's picture
// stretched to Image1's place as the window's background. Clicks run the dialog's handlers; ticking
// a box writes its value into the dialog's controls; closing the window unloads the dialog. Tab,
// Shift+Tab and Space work inside the host's message loop through a keyboard hook that lives as
// long as the window; no button is the default or the cancel button, so Enter and Esc press none.
// A window destroyed by anyone else (with the window it is attached to) unloads the dialog.
// The view keeps the dialog alive while one of its handlers runs, and a Destroy that arrives from
// inside a handler is carried out when the handler has returned.
class Win32DialogView final : public DialogView {
 public:
  static constexpr wchar_t kWindowClass[] = L"CorvaneFrmAddIn";

  Win32DialogView() = default;
  Win32DialogView(const Win32DialogView&) = delete;
  Win32DialogView& operator=(const Win32DialogView&) = delete;
  ~Win32DialogView() override;

  void Create(FrmAddIn& dialog) override;
  void Show() override;
  void Refresh() override;
  void Destroy() override;
  void PlaceOver(platform::WindowHandle excel_window) override;
  platform::WindowHandle Handle() const override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void CreateControls();
  void OnCommand(int id, int notification);
  void OnDrawButton(const DRAWITEMSTRUCT& item);
  LRESULT OnControlColour(HDC dc, HWND control);
  void FocusNextControl(WPARAM wparam, LPARAM lparam);
  void PaintBackground(HDC dc);
  void OnDestroyed();
  // Destroys the window at once, and the window class after the last window.
  void DestroyNow();
  // Runs a handler of the dialog with the dialog held, then a Destroy it asked for.
  template <typename Handler>
  void RunHandler(Handler&& handler);
  HWND Control(ControlId id) const;

  FrmAddIn* dialog_ = nullptr;
  HWND window_ = nullptr;
  HWND tool_tips_ = nullptr;
  std::unique_ptr<DialogKeyboardHook> keyboard_hook_;
  UINT dpi_ = 96;
  Font font_;
  Brush form_brush_;
  Bitmap picture_;  // Image1's picture at Image1's size; empty when it cannot be loaded
  RECT picture_area_ = {};
  std::map<int, Brush> brushes_;
  std::map<int, HWND> controls_;
  int handler_depth_ = 0;
  bool destroy_pending_ = false;
  bool destroying_ = false;      // the view itself is destroying its window
  bool unload_pending_ = false;  // destroyed from outside during a handler
};

}  // namespace corvane::dialog::win32
