#include "excel_main_window.h"

namespace corvane::test_support {

constexpr wchar_t kExcelMainClass[] = L"XLMAIN";

ExcelMainWindow::ExcelMainWindow(RECT place) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  window_class.lpszClassName = kExcelMainClass;
  RegisterClassW(&window_class);  // fails harmlessly while another stand-in holds the class
  window_ =
      CreateWindowExW(0, kExcelMainClass, L"Microsoft Excel", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      place.left, place.top, place.right - place.left, place.bottom - place.top,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

ExcelMainWindow::~ExcelMainWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  UnregisterClassW(kExcelMainClass, GetModuleHandleW(nullptr));
}

RECT ExcelMainWindow::ClientOnScreen() const {
  RECT client = {};
  GetClientRect(window_, &client);
  MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  return client;
}

}  // namespace corvane::test_support
