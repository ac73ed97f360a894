#include "dialog/win32/win32_dialog_view.h"

#include <commctrl.h>

#include <exception>
#include <string>

#include "dialog/frm_add_in.h"
#include "dialog/win32/dialog_resources.h"
#include "dialog/win32/resource_picture.h"
#include "dialog/win32/window_dpi.h"
#include "dialog/win32/window_placement.h"
#include "host/automation_error.h"
#include "platform/win32/own_module.h"
#include "winapi/utf16.h"
#include "winapi/win32_error.h"

namespace corvane::dialog::win32 {
namespace {

using platform::win32::OwnModule;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Windows of this class alive in the module. The class is registered while any exists and
// unregistered after the last is destroyed, so an unloaded DLL leaves no class behind that
// points into it.
int live_windows = 0;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Leaves the text alone when it is already there, so a refresh keeps Text1's scroll place.
void SetText(HWND window, const std::string& text) {
  const std::wstring wide = Utf8ToUtf16(text);
  if (window != nullptr && TextOf(window) != wide) SetWindowTextW(window, wide.c_str());
}

WPARAM CheckState(int value) {
  switch (value) {
    case kChecked:
      return BST_CHECKED;
    case kGrayed:
      return BST_INDETERMINATE;
    default:
      return BST_UNCHECKED;
  }
}

int CheckValue(LRESULT state) {
  switch (state) {
    case BST_CHECKED:
      return kChecked;
    case BST_INDETERMINATE:
      return kGrayed;
    default:
      return kUnchecked;
  }
}

}  // namespace

Win32DialogView::~Win32DialogView() {
  DestroyNow();
}

void Win32DialogView::DestroyNow() {
  if (window_ != nullptr) {
    destroying_ = true;
    DestroyWindow(window_);
    destroying_ = false;
  }
  // Once no window of the class is left: the module may be unloaded next.
  if (live_windows == 0) UnregisterClassW(kWindowClass, OwnModule());
}

void Win32DialogView::Create(FrmAddIn& dialog) {
  DestroyNow();
  dialog_ = &dialog;
  unload_pending_ = false;
  const HMODULE module = OwnModule();
  if (live_windows == 0) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = &Win32DialogView::WindowProcedure;
    window_class.hInstance = module;
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    window_class.hIcon = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(IDI_FRMADDIN), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
    window_class.hIconSm = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(IDI_FRMADDIN), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    window_class.lpszClassName = kWindowClass;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
      throw winapi::Win32Error(GetLastError(), "registering the dialog's window class");
  }
  const INITCOMMONCONTROLSEX common = {sizeof(common), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&common);

  const std::wstring caption = Utf8ToUtf16(dialog.controls().caption);
  window_ = CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), kWindowStyle,
                            CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, module, this);
  if (window_ == nullptr) {
    const DWORD error = GetLastError();
    if (live_windows == 0) UnregisterClassW(kWindowClass, module);
    throw winapi::Win32Error(error, "creating the dialog's window");
  }

  keyboard_hook_ = std::make_unique<DialogKeyboardHook>(window_);

  dpi_ = WindowDpi(window_);
  RECT frame = {0, 0, TwipsToPixels(kClientWidthTwips, dpi_),
                TwipsToPixels(kClientHeightTwips, dpi_)};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  font_ = Font(CreateFontW(-MulDiv(8, static_cast<int>(dpi_), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg"));
  form_brush_ = Brush(CreateSolidBrush(kFormBackground));
  const ControlLayout& image = LayoutOf(kImage1);
  picture_area_ = {TwipsToPixels(image.left, dpi_), TwipsToPixels(image.top, dpi_),
                   TwipsToPixels(image.left + image.width, dpi_),
                   TwipsToPixels(image.top + image.height, dpi_)};
  picture_ = StretchedResourcePicture(module, IDR_FRMADDIN_PICTURE,
                                      picture_area_.right - picture_area_.left,
                                      picture_area_.bottom - picture_area_.top);
  CreateControls();
  Refresh();
}

void Win32DialogView::CreateControls() {
  const HMODULE module = OwnModule();
  tool_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                               nullptr, module, nullptr);
  for (const ControlLayout& layout : FrmAddInControls()) {
    const wchar_t* window_class = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex_style = 0;
    switch (layout.kind) {
      case ControlKind::kPicture:
        continue;  // painted as the window's background, beneath every control
      case ControlKind::kTextBox:
        window_class = L"EDIT";
        style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;
        ex_style = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::kCheckBox:
        window_class = L"BUTTON";
        style |= WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE;
        break;
      case ControlKind::kButton:
        window_class = L"BUTTON";
        style |= WS_TABSTOP | BS_OWNERDRAW;
        break;
      case ControlKind::kLabel:
        style = WS_CHILD | SS_LEFT;  // hidden until a run shows it
        break;
    }
    const std::wstring text = Utf8ToUtf16(layout.text);
    HWND control = CreateWindowExW(
        ex_style, window_class, text.c_str(), style, TwipsToPixels(layout.left, dpi_),
        TwipsToPixels(layout.top, dpi_), TwipsToPixels(layout.width, dpi_),
        TwipsToPixels(layout.height, dpi_), window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), module, nullptr);
    if (control == nullptr)
      throw winapi::Win32Error(GetLastError(), "creating the dialog's controls");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    controls_[layout.id] = control;
    if (layout.background != kNoBackground)
      brushes_[layout.id] = Brush(CreateSolidBrush(layout.background));
    if (layout.tool_tip != nullptr && tool_tips_ != nullptr) {
      std::wstring tip = Utf8ToUtf16(layout.tool_tip);
      TTTOOLINFOW tool = {};
      tool.cbSize = TTTOOLINFOW_V2_SIZE;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = window_;
      tool.uId = reinterpret_cast<UINT_PTR>(control);
      tool.lpszText = tip.data();
      SendMessageW(tool_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
}

void Win32DialogView::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOW);
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void Win32DialogView::Refresh() {
  if (window_ == nullptr || dialog_ == nullptr) return;
  const FrmAddIn::Controls& state = dialog_->controls();
  SetText(window_, state.caption);
  SetText(Control(kText1), state.text1);
  SendMessageW(Control(kCheck1), BM_SETCHECK, CheckState(state.check1), 0);
  SendMessageW(Control(kCheck2), BM_SETCHECK, CheckState(state.check2), 0);
  SetText(Control(kLabel1), state.label1);
  ShowWindow(Control(kLabel1), state.label1_visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(Control(kCancelButton), state.cancel_enabled ? TRUE : FALSE);
  // The run pumps no messages: paint now so the size line is seen while it works.
  UpdateWindow(window_);
}

void Win32DialogView::Destroy() {
  if (window_ == nullptr) return;
  if (handler_depth_ > 0) {
    destroy_pending_ = true;
    return;
  }
  DestroyNow();
}

void Win32DialogView::PlaceOver(platform::WindowHandle excel_window) {
  PlaceOverExcel(window_, reinterpret_cast<HWND>(excel_window));
}

platform::WindowHandle Win32DialogView::Handle() const {
  return reinterpret_cast<platform::WindowHandle>(window_);
}

HWND Win32DialogView::Control(ControlId id) const {
  auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

LRESULT CALLBACK Win32DialogView::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                  LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* view =
        static_cast<Win32DialogView*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    view->window_ = window;
    ++live_windows;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
  }
  auto* view = reinterpret_cast<Win32DialogView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (view == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // Nothing below may touch view after OnMessage: a handler may have released the dialog,
  // and with it this view. No exception may travel back into user32.
  try {
    return view->OnMessage(message, wparam, lparam);
  } catch (...) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT Win32DialogView::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (lparam != 0 && HIWORD(wparam) == BN_CLICKED) OnCommand(LOWORD(wparam), BN_CLICKED);
      return 0;
    case WM_DRAWITEM:
      OnDrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return OnControlColour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wparam));
      return TRUE;
    case WM_NEXTDLGCTL:
      FocusNextControl(wparam, lparam);
      return 0;
    case WM_CLOSE:
      // Closed by other means than Cancel: the dialog unloads and nothing else runs.
      RunHandler([](FrmAddIn& dialog) { dialog.Unload(); });
      return 0;
    case WM_NCDESTROY: {
      const HWND window = window_;
      OnDestroyed();
      return DefWindowProcW(window, message, wparam, lparam);
    }
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

void Win32DialogView::OnCommand(int id, int) {
  switch (id) {
    case kOKButton:
      RunHandler([](FrmAddIn& dialog) { dialog.OKButton_Click(); });
      break;
    case kCancelButton:
      RunHandler([](FrmAddIn& dialog) { dialog.CancelButton_Click(); });
      break;
    case kCommand1:
      RunHandler([](FrmAddIn& dialog) { dialog.Command1_Click(); });
      break;
    case kCheck1:
    case kCheck2: {
      const int value =
          CheckValue(SendMessageW(Control(static_cast<ControlId>(id)), BM_GETCHECK, 0, 0));
      (id == kCheck1 ? dialog_->controls().check1 : dialog_->controls().check2) = value;
      break;
    }
    default:
      break;
  }
}

template <typename Handler>
void Win32DialogView::RunHandler(Handler&& handler) {
  if (dialog_ == nullptr) return;
  // Holds the dialog, and with it this view, until the handler and a Destroy it asked for
  // are done; releasing it is the last thing this view does.
  std::shared_ptr<FrmAddIn> held = dialog_->shared_from_this();
  ++handler_depth_;
  try {
    handler(*held);
  } catch (const std::exception& failure) {
    // A failure the dialog's handlers leave unhandled is reported here rather than lost or
    // let through the window procedure.
    try {
      if (platform::MessageBoxService* messages = held->services().messages)
        messages->Show(failure.what(), platform::Buttons::kOk);
    } catch (...) {
    }
  } catch (...) {
  }
  --handler_depth_;
  if (handler_depth_ == 0 && unload_pending_) {
    unload_pending_ = false;
    held->Unload();
  }
  if (handler_depth_ == 0 && destroy_pending_) {
    destroy_pending_ = false;
    DestroyNow();
  }
}

// What a dialog box's own procedure does for the dialog manager and for a multi-line edit
// control that passes Tab on; DefWindowProc ignores it.
void Win32DialogView::FocusNextControl(WPARAM wparam, LPARAM lparam) {
  HWND next = nullptr;
  if (LOWORD(lparam) != 0) {
    next = reinterpret_cast<HWND>(wparam);
  } else {
    const HWND focus = GetFocus();
    next = GetNextDlgTabItem(window_, IsChild(window_, focus) ? focus : nullptr, wparam != 0);
  }
  if (next == nullptr || !IsChild(window_, next)) return;
  SetFocus(next);
  if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
    SendMessageW(next, EM_SETSEL, 0, -1);
}

void Win32DialogView::OnDrawButton(const DRAWITEMSTRUCT& item) {
  RECT area = item.rcItem;
  HDC dc = item.hDC;
  auto brush = brushes_.find(static_cast<int>(item.CtlID));
  FillRect(dc, &area,
           brush != brushes_.end() ? brush->second.get() : GetSysColorBrush(COLOR_BTNFACE));
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawEdge(dc, &area, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const std::wstring text = TextOf(item.hwndItem);
  {
    const Selection font(dc, font_.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT text_area = area;
    if (pushed) OffsetRect(&text_area, 1, 1);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if ((item.itemState & ODS_FOCUS) != 0) {
    InflateRect(&area, -3, -3);
    DrawFocusRect(dc, &area);
  }
}

LRESULT Win32DialogView::OnControlColour(HDC dc, HWND control) {
  const int id = GetDlgCtrlID(control);
  auto brush = brushes_.find(id);
  if (brush == brushes_.end()) return reinterpret_cast<LRESULT>(form_brush_.get());
  LOGBRUSH colour = {};
  GetObjectW(brush->second.get(), sizeof(colour), &colour);
  SetBkColor(dc, colour.lbColor);
  return reinterpret_cast<LRESULT>(brush->second.get());
}

void Win32DialogView::PaintBackground(HDC dc) {
  RECT client = {};
  GetClientRect(window_, &client);
  FillRect(dc, &client, form_brush_.get());
  if (picture_.get() == nullptr) return;
  MemoryDc memory(dc);
  if (memory.get() == nullptr) return;
  Selection selected(memory.get(), picture_.get());
  BitBlt(dc, picture_area_.left, picture_area_.top, picture_area_.right - picture_area_.left,
         picture_area_.bottom - picture_area_.top, memory.get(), 0, 0, SRCCOPY);
}

void Win32DialogView::OnDestroyed() {
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  keyboard_hook_.reset();
  window_ = nullptr;
  tool_tips_ = nullptr;
  controls_.clear();
  brushes_.clear();
  picture_ = Bitmap();
  destroy_pending_ = false;
  --live_windows;
  // Destroyed from outside, with the window it is attached to (since Excel 2013 a workbook's
  // window, which goes when the workbook closes): the dialog unloads as if closed, so that
  // the next Show loads it again over the window Excel has then. Inside a handler it waits
  // until the handler has returned.
  if (destroying_ || dialog_ == nullptr) return;
  if (handler_depth_ > 0)
    unload_pending_ = true;
  else
    dialog_->Unload();
}

}  // namespace corvane::dialog::win32
