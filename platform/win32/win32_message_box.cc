#include "platform/win32/win32_message_box.h"

#include "host/automation_error.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::platform::win32 {

using winapi::Win32Message;

Answer Win32MessageBox::Show(const std::string& text, Buttons buttons) {
  const HWND owner = owner_ ? owner_() : nullptr;
  UINT style = buttons == Buttons::kYesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
  style |= owner == nullptr ? MB_TASKMODAL : MB_APPLMODAL;
  const std::wstring message = winapi::Utf8ToUtf16(text);
  const std::wstring title = winapi::Utf8ToUtf16(kAppTitle);
  const int choice = MessageBoxW(owner, message.c_str(), title.c_str(), style);
  switch (choice) {
    case IDOK:
      if (buttons == Buttons::kOk) return Answer::kOk;
      break;
    case IDYES:
      if (buttons == Buttons::kYesNo) return Answer::kYes;
      break;
    case IDNO:
      if (buttons == Buttons::kYesNo) return Answer::kNo;
      break;
    default:
      break;
  }
  const DWORD error = choice == 0 ? GetLastError() : ERROR_SUCCESS;
  const HRESULT result = error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
  throw host::AutomationError::FromHresult(
      static_cast<uint32_t>(result),
      "The message box could not be shown" +
          (error != ERROR_SUCCESS ? ": " + Win32Message(error) : std::string(".")));
}

}  // namespace corvane::platform::win32
