#include "dialog/win32/window_placement.h"

namespace corvane::dialog::win32 {
namespace {

// The start of a span of the given length centred on [centre_from, centre_to), moved inside
// [from, to) where it fits there, else at from.
LONG Fit(LONG length, LONG centre_from, LONG centre_to, LONG from, LONG to) {
  const LONG centred = centre_from + (centre_to - centre_from - length) / 2;
  if (length >= to - from) return from;
  if (centred < from) return from;
  if (centred + length > to) return to - length;
  return centred;
}

// Excel's client area in screen coordinates, cut to the work area of its monitor.
RECT VisibleClientArea(HWND excel_window) {
  RECT client = {};
  GetClientRect(excel_window, &client);
  MapWindowPoints(excel_window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  RECT visible = {};
  if (GetMonitorInfoW(MonitorFromWindow(excel_window, MONITOR_DEFAULTTONEAREST), &monitor) &&
      IntersectRect(&visible, &client, &monitor.rcWork))
    return visible;
  return client;
}

}  // namespace

void PlaceOverExcel(HWND dialog, HWND excel_window) {
  if (dialog == nullptr || excel_window == nullptr || !IsWindow(excel_window)) return;
  // GetParent would answer the owner of a top-level window; GA_PARENT answers the desktop.
  if (GetAncestor(dialog, GA_PARENT) != excel_window)
    SetWindowLongPtrW(dialog, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(excel_window));

  RECT frame = {};
  RECT excel = {};
  if (!GetWindowRect(dialog, &frame) || !GetWindowRect(excel_window, &excel)) return;
  const RECT visible = VisibleClientArea(excel_window);
  POINT place = {
      Fit(frame.right - frame.left, excel.left, excel.right, visible.left, visible.right),
      Fit(frame.bottom - frame.top, excel.top, excel.bottom, visible.top, visible.bottom)};
  // An attached window is placed in its parent's client coordinates, an owned one on the
  // screen (the desktop's coordinates).
  MapWindowPoints(nullptr, GetAncestor(dialog, GA_PARENT), &place, 1);
  SetWindowPos(dialog, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace corvane::dialog::win32
