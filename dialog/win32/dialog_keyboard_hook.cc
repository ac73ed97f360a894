#include "dialog/win32/dialog_keyboard_hook.h"

#include <algorithm>
#include <vector>

namespace corvane::dialog::win32 {
namespace {

// The dialogs with a hook, for the hook procedure, which gets no context of its own. Only
// the user-interface thread that made them touches it.
std::vector<HWND>& HookedDialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}

// The hooked dialog the message is for, or none.
HWND DialogOf(const MSG& message) {
  for (HWND dialog : HookedDialogs())
    if (message.hwnd == dialog || IsChild(dialog, message.hwnd)) return dialog;
  return nullptr;
}

bool IsEscape(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      return message.wParam == VK_ESCAPE;
    case WM_CHAR:
      return message.wParam == 0x1B;
    default:
      return false;
  }
}

}  // namespace

DialogKeyboardHook::DialogKeyboardHook(HWND dialog)
    : dialog_(dialog),
      hook_(SetWindowsHookExW(WH_GETMESSAGE, &DialogKeyboardHook::OnGetMessage, nullptr,
                              GetCurrentThreadId())) {
  // Without a hook the dialog still works with the mouse.
  if (hook_ != nullptr) HookedDialogs().push_back(dialog_);
}

DialogKeyboardHook::~DialogKeyboardHook() {
  if (hook_ == nullptr) return;
  UnhookWindowsHookEx(hook_);
  std::vector<HWND>& dialogs = HookedDialogs();
  dialogs.erase(std::find(dialogs.begin(), dialogs.end(), dialog_));
}

LRESULT CALLBACK DialogKeyboardHook::OnGetMessage(int code, WPARAM removal, LPARAM message) {
  // Only a message leaving the queue: a peek that leaves it there sees it again later.
  if (code == HC_ACTION && removal == PM_REMOVE) {
    MSG& taken = *reinterpret_cast<MSG*>(message);
    if (taken.message >= WM_KEYFIRST && taken.message <= WM_KEYLAST) {
      // IsDialogMessageW may run a handler that closes the dialog and removes its hook, so
      // nothing here is read after it.
      if (const HWND dialog = DialogOf(taken);
          dialog != nullptr && (IsEscape(taken) || IsDialogMessageW(dialog, &taken))) {
        taken.message = WM_NULL;
        taken.wParam = 0;
        taken.lParam = 0;
      }
    }
  }
  return CallNextHookEx(nullptr, code, removal, message);
}

}  // namespace corvane::dialog::win32
