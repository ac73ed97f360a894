// Win32 (dialog/win32): the keyboard of a modeless dialog inside a message loop that is not its
// own, such as Excel's.
#pragma once

#include <windows.h>

namespace corvane::dialog::win32 {

// A WH_GETMESSAGE hook on the creating thread that hands every keyboard message for the
// dialog window or one of its controls to IsDialogMessageW, and turns the message into
// WM_NULL when the dialog manager took it, so the host's loop neither dispatches it a second
// time nor reads it as one of its own keys. Esc is taken without the dialog manager: the dialog
// has no cancel button, and a multi-line edit control would close its parent on Esc.
// Owned by the window's view: installed with the window, removed when it is destroyed.
class DialogKeyboardHook {
 public:
  explicit DialogKeyboardHook(HWND dialog);
  DialogKeyboardHook(const DialogKeyboardHook&) = delete;
  DialogKeyboardHook& operator=(const DialogKeyboardHook&) = delete;
  ~DialogKeyboardHook();

 private:
  static LRESULT CALLBACK OnGetMessage(int code, WPARAM removal, LPARAM message);

  HWND dialog_;
  HHOOK hook_;
};

}  // namespace corvane::dialog::win32
