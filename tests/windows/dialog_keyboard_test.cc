// frmAddIn from the keyboard inside a host's message loop that, like Excel's, only gets,
// translates and dispatches messages: Tab and Shift+Tab follow the tab order, Space ticks the
// focused check box, Enter and Esc press nothing, and the keyboard hook goes with the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "addin/com/corvane_ids.h"
#include "dialog/win32/frm_add_in_layout.h"
#include "host/com/com_ptr.h"
#include "shown_dialog.h"
#include "test_paths.h"

namespace corvane::dialog::win32 {
namespace {

using test_support::ShownDialog;

// Excel's loop as far as the dialog can tell, run until the queue is empty: nothing in it
// knows the dialog, so nothing calls IsDialogMessage for it.
void RunHostMessageLoop() {
  PostQuitMessage(0);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// A key pressed and released on the focused window, posted as the keyboard driver posts it,
// with Shift held down for the key state the dialog manager reads.
void PressKey(UINT key, bool shift = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const BYTE shift_before = keys[VK_SHIFT];
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  const HWND focus = GetFocus();
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(focus, WM_KEYDOWN, key, 1 | scan);
  PostMessageW(focus, WM_KEYUP, key, 1 | scan | (LPARAM{3} << 30));
  RunHostMessageLoop();
  keys[VK_SHIFT] = shift_before;
  SetKeyboardState(keys);
}

int FocusedControl() {
  return GetDlgCtrlID(GetFocus());
}

void Focus(const ShownDialog& shown, ControlId id) {
  SetFocus(GetDlgItem(shown.window, id));
  ASSERT_EQ(FocusedControl(), id);
}

// The controls a person reaches with Tab, in the control table's tab order (Label1 is hidden
// and Image1 is no control).
const std::vector<int> kTabOrder = {kOKButton, kCancelButton, kText1, kCommand1, kCheck1, kCheck2};

TEST(DialogKeyboardTest, TabAndShiftTabGoRoundTheControlsInTabOrder) {
  ShownDialog shown;
  ASSERT_NE(shown.window, nullptr);
  Focus(shown, kOKButton);
  for (size_t step = 1; step <= kTabOrder.size(); ++step) {
    PressKey(VK_TAB);
    EXPECT_EQ(FocusedControl(), kTabOrder[step % kTabOrder.size()]) << "Tab number " << step;
  }
  for (size_t step = 1; step <= kTabOrder.size(); ++step) {
    PressKey(VK_TAB, true);
    EXPECT_EQ(FocusedControl(), kTabOrder[(kTabOrder.size() - step) % kTabOrder.size()])
        << "Shift+Tab number " << step;
  }
}

TEST(DialogKeyboardTest, SpaceTicksAndClearsTheFocusedCheckBox) {
  ShownDialog shown;
  for (ControlId id : {kCheck1, kCheck2}) {
    SCOPED_TRACE(id);
    Focus(shown, id);
    const HWND box = GetDlgItem(shown.window, id);
    int& value = id == kCheck1 ? shown.dialog->controls().check1 : shown.dialog->controls().check2;
    PressKey(VK_SPACE);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(value, kChecked);
    PressKey(VK_SPACE);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(value, kUnchecked);
  }
}

TEST(DialogKeyboardTest, EnterAndEscPressNothingWhereverTheFocusIs) {
  ShownDialog shown;
  const size_t calls_of_load = shown.owner->application_calls().size();
  for (int id : kTabOrder) {
    SCOPED_TRACE(id);
    Focus(shown, static_cast<ControlId>(id));
    PressKey(VK_RETURN);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(IsWindow(shown.window));
    EXPECT_TRUE(shown.dialog->IsLoaded());
    EXPECT_EQ(FocusedControl(), id);
  }
  // No OK (the run would ask Excel), no Cancel or closing, no About box, no box ticked.
  EXPECT_EQ(shown.owner->application_calls().size(), calls_of_load);
  EXPECT_EQ(shown.owner->hides, 0);
  EXPECT_TRUE(shown.messages.transcript().empty());
  EXPECT_EQ(shown.dialog->controls().check1, kUnchecked);
  EXPECT_EQ(shown.dialog->controls().check2, kUnchecked);
}

// Corvane.dll loaded by this test alone, and released.
class LoadedDll {
 public:
  LoadedDll() : module_(LoadLibraryW(test_support::DllPath().c_str())) {}
  ~LoadedDll() { Unload(); }
  HMODULE get() const { return module_; }
  void Unload() {
    if (module_ != nullptr) FreeLibrary(module_);
    module_ = nullptr;
  }
  // A new Connect from the DLL's own class factory, as its IDispatch.
  host::com::ComPtr<IDispatch> NewConnect() const {
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto get_class_object = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    host::com::ComPtr<IClassFactory> factory;
    host::com::ComPtr<IDispatch> connect;
    if (get_class_object != nullptr &&
        SUCCEEDED(get_class_object(CLSID_Connect, IID_IClassFactory, factory.put_void())))
      factory->CreateInstance(nullptr, IID_IDispatch, connect.put_void());
    return connect;
  }

 private:
  HMODULE module_;
};

HRESULT CallMethod(IDispatch* object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (const HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, 1033, &id); FAILED(found))
    return found;
  DISPPARAMS none = {};
  return object->Invoke(id, IID_NULL, 1033, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
}

// Counts the access violations raised while it lives, those too that Windows and Wine swallow
// around a hook or a window procedure called from the message loop.
class AccessViolations {
 public:
  AccessViolations() : handler_(AddVectoredExceptionHandler(1, &AccessViolations::Count)) {
    count_ = 0;
  }
  AccessViolations(const AccessViolations&) = delete;
  AccessViolations& operator=(const AccessViolations&) = delete;
  ~AccessViolations() { RemoveVectoredExceptionHandler(handler_); }
  int count() const { return count_; }

 private:
  static LONG CALLBACK Count(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++count_;
    return EXCEPTION_CONTINUE_SEARCH;
  }
  static inline std::atomic<int> count_ = 0;
  PVOID handler_;
};

// A hook left behind by a closed window would run code of the DLL on the thread's next
// message; once the DLL is unloaded that is code that is no longer there.
TEST(DialogKeyboardTest, TheHookGoesWithTheWindowSoTheDllCanBeUnloaded) {
  // Whatever COM still holds of the DLL from earlier tests is let go first.
  CoFreeUnusedLibrariesEx(0, 0);
  CoFreeUnusedLibrariesEx(0, 0);
  ASSERT_EQ(GetModuleHandleW(test_support::DllPath().c_str()), nullptr)
      << "Corvane.dll is still loaded by an earlier test; this test needs to unload it";
  {
    LoadedDll dll;
    ASSERT_NE(dll.get(), nullptr);
    host::com::ComPtr<IDispatch> connect = dll.NewConnect();
    ASSERT_NE(connect.get(), nullptr);
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_EQ(CallMethod(connect.get(), L"Show"), S_OK);
      const HWND dialog = FindWindowW(L"CorvaneFrmAddIn", nullptr);
      ASSERT_NE(dialog, nullptr);
      SetFocus(GetDlgItem(dialog, kCheck1));
      PressKey(VK_TAB);
      EXPECT_EQ(FocusedControl(), kCheck2);
      ASSERT_EQ(CallMethod(connect.get(), L"Hide"), S_OK);
      EXPECT_FALSE(IsWindow(dialog));
    }
    connect = nullptr;
    dll.Unload();
  }
  ASSERT_EQ(GetModuleHandleW(test_support::DllPath().c_str()), nullptr);

  // A key for a window of the test's own, through the thread's hooks.
  const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 20, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  SetFocus(edit);
  const AccessViolations violations;
  PressKey('A');
  EXPECT_EQ(violations.count(), 0) << "a hook of the unloaded DLL was called";
  wchar_t text[8] = {};
  GetWindowTextW(edit, text, 8);
  EXPECT_STREQ(text, L"a");
  DestroyWindow(edit);
}

}  // namespace
}  // namespace corvane::dialog::win32
