// setup-probe: what tools/test-setup cannot do with Wine's own programs, from the bitness it
// was built for.
//
//   setup-probe create [--machine]   creates Corvane.Connect by its ProgID from the user's
//                                    classes (--machine: through COM, from the machine's) and
//                                    prints the path of the DLL that serves it; exit 0 when
//                                    created, else 1
//   setup-probe excel-window         opens a window of Excel's main window class (XLMAIN),
//                                    prints "ready" and waits until it is closed (at most
//                                    five minutes)
//   setup-probe close-excel          closes that window; exit 0 when there was one
//   setup-probe wait-uninstaller     waits for the uninstaller's copy of itself (Un.exe),
//                                    which goes on after Uninstall.exe has returned, and
//                                    exits with its exit code (125 when none runs)
//   setup-probe click-through CAPTION [FOLDER]
//                                    drives the setup window whose title starts with CAPTION:
//                                    prints the static texts of each page, presses its default
//                                    button (Next, Install, Finish) until the window is gone; a
//                                    message box that asks for Excel to be closed has its text
//                                    printed, the Excel window closed and Retry pressed; a
//                                    question (Yes and No) has its text printed and No pressed.
//                                    Exit 0
//                                    when the window came and went, 1 after two minutes.
//                                    With FOLDER, a picture of each page as it is left goes
//                                    there (page-1.bmp, page-2.bmp, ...)
//   setup-probe volatile-key PATH    replaces HKCU\PATH by an empty volatile key, below which
//                                    no lasting key can be written
#include <objbase.h>
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdio>
#include <string>

#include "host/com/com_ptr.h"
#include "installer/unique_handles.h"
#include "tests/windows/window_capture.h"

namespace {

using corvane::host::com::ComPtr;
using corvane::installer::UniqueKernelObject;
using corvane::installer::UniqueKey;
using corvane::installer::UniqueModule;

constexpr wchar_t kExcelWindowClass[] = L"XLMAIN";

// COM initialised on this thread while this lives.
struct ComSession {
  HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ComSession() = default;
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;
  ~ComSession() {
    if (SUCCEEDED(result)) CoUninitialize();
  }
};

// The registry string value NAME of ROOT\Software\Classes\PATH in this program's view.
std::wstring ClassesString(HKEY root, const std::wstring& path, const wchar_t* name) {
  wchar_t value[MAX_PATH * 4] = {};
  DWORD size = sizeof(value) - sizeof(wchar_t);
  const std::wstring key = L"Software\\Classes\\" + path;
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return {};
  return value;
}
std::wstring UserClassesString(const std::wstring& path, const wchar_t* name) {
  return ClassesString(HKEY_CURRENT_USER, path, name);
}

// Creates Corvane.Connect as Windows' COM does for a class registered for the user: the
// ProgID's class identifier, that class's in-process server and threading model, all read
// from the user's classes in the caller's registry view, then the server's class factory.
// Wine's COM reads only the machine's classes, so it is done here by hand.
int Create() {
  const ComSession com;
  const std::wstring class_text = UserClassesString(L"Corvane.Connect\\CLSID", nullptr);
  CLSID class_id = {};
  if (class_text.empty() || FAILED(CLSIDFromString(class_text.c_str(), &class_id))) {
    std::puts("Corvane.Connect is not registered for the user in this view");
    return 1;
  }
  const std::wstring server_key = L"CLSID\\" + class_text + L"\\InprocServer32";
  const std::wstring server = UserClassesString(server_key, nullptr);
  const std::wstring threading = UserClassesString(server_key, L"ThreadingModel");
  if (server.empty() || threading != L"Apartment") {
    std::printf("%ls has no in-process server of threading model Apartment\n", class_text.c_str());
    return 1;
  }
  const UniqueModule dll(LoadLibraryW(server.c_str()));
  if (dll.get() == nullptr) {
    std::printf("%ls does not load (%lu)\n", server.c_str(), GetLastError());
    return 1;
  }
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto get_class_object = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(dll.get(), "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  ComPtr<IDispatch> connect;
  HRESULT result = get_class_object
                       ? get_class_object(class_id, IID_IClassFactory, factory.put_void())
                       : E_NOINTERFACE;
  if (SUCCEEDED(result))
    result = factory->CreateInstance(nullptr, IID_IDispatch, connect.put_void());
  if (SUCCEEDED(result))
    std::printf("%ls\n", server.c_str());
  else
    std::printf("%ls does not create the class (0x%08lX)\n", server.c_str(),
                static_cast<unsigned long>(result));
  // The references go before the DLL that serves them.
  connect.reset();
  factory.reset();
  return SUCCEEDED(result) ? 0 : 1;
}

// Creates Corvane.Connect by its ProgID through COM itself, which finds a class registered for
// the machine, and prints the DLL the machine's classes name in the caller's view.
int CreateForMachine() {
  const ComSession com;
  CLSID class_id = {};
  ComPtr<IDispatch> connect;
  HRESULT result = CLSIDFromProgID(L"Corvane.Connect", &class_id);
  if (SUCCEEDED(result))
    result = CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              connect.put_void());
  if (FAILED(result)) {
    std::printf("Corvane.Connect is not created (0x%08lX)\n", static_cast<unsigned long>(result));
    return 1;
  }
  wchar_t class_text[40] = {};
  StringFromGUID2(class_id, class_text, 40);
  std::printf("%ls\n",
              ClassesString(HKEY_LOCAL_MACHINE,
                            std::wstring(L"CLSID\\") + class_text + L"\\InprocServer32", nullptr)
                  .c_str());
  return 0;
}

LRESULT CALLBACK ExcelWindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE || message == WM_TIMER) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int ExcelWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = ExcelWindowProcedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kExcelWindowClass;
  if (!RegisterClassW(&window_class)) return 1;
  HWND window = CreateWindowExW(0, kExcelWindowClass, L"Microsoft Excel", WS_OVERLAPPEDWINDOW, 0, 0,
                                400, 300, nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 1;
  SetTimer(window, 1, 5 * 60 * 1000, nullptr);
  std::puts("ready");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}

int CloseExcel() {
  HWND window = FindWindowW(kExcelWindowClass, nullptr);
  if (window == nullptr) return 1;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 10000, &ignored);
  return 0;
}

// The first process running NSIS's copy of an uninstaller, which it runs from the temporary
// folder as Un.exe (Un_A.exe in older versions).
UniqueKernelObject FindUninstaller() {
  const UniqueKernelObject snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    const std::wstring name = entry.szExeFile;
    if (name.size() <= 8 && _wcsnicmp(name.c_str(), L"Un", 2) == 0 &&
        _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
      return UniqueKernelObject(
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
  }
  return {};
}

int WaitUninstaller() {
  const UniqueKernelObject uninstaller = FindUninstaller();
  if (uninstaller.get() == nullptr) return 125;
  if (WaitForSingleObject(uninstaller.get(), 5 * 60 * 1000) != WAIT_OBJECT_0) return 124;
  DWORD code = 0;
  GetExitCodeProcess(uninstaller.get(), &code);
  return static_cast<int>(code);
}

BOOL CALLBACK AddStaticText(HWND child, LPARAM texts) {
  wchar_t buffer[2048] = {};
  GetClassNameW(child, buffer, 64);
  if (_wcsicmp(buffer, L"Static") == 0 && IsWindowVisible(child) &&
      GetWindowTextW(child, buffer, 2048) > 0)
    *reinterpret_cast<std::wstring*>(texts) += std::wstring(buffer) + L"\n";
  return TRUE;
}

// The texts of every visible Static control below window, one line each.
std::wstring StaticTexts(HWND window) {
  std::wstring texts;
  EnumChildWindows(window, AddStaticText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

struct MessageBoxSearch {
  int button;
  HWND found;
};

BOOL CALLBACK FindMessageBoxIn(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<MessageBoxSearch*>(search_address);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window) ||
      GetDlgItem(window, search->button) == nullptr)
    return TRUE;
  search->found = window;
  return FALSE;
}

// A visible message box (a dialog with that button: IDRETRY, IDNO) of any program, or null.
HWND FindMessageBox(int button) {
  MessageBoxSearch search = {button, nullptr};
  EnumWindows(FindMessageBoxIn, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

struct SetupWindowSearch {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK FindSetupWindowIn(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<SetupWindowSearch*>(search_address);
  wchar_t text[256] = {};
  GetClassNameW(window, text, 256);
  if (wcscmp(text, L"#32770") != 0 || !IsWindowVisible(window)) return TRUE;
  GetWindowTextW(window, text, 256);
  if (wcsncmp(text, search->caption, wcslen(search->caption)) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

// The visible setup window whose title starts with caption (NSIS adds the page's name), or
// null.
HWND FindSetupWindow(const wchar_t* caption) {
  SetupWindowSearch search = {caption, nullptr};
  EnumWindows(FindSetupWindowIn, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

int ClickThrough(const wchar_t* caption, const std::wstring& picture_folder) {
  bool seen = false;
  int gone = 0;
  std::wstring page;     // the texts seen at the last look
  std::wstring pressed;  // the texts of the page whose button was pressed last
  int since_pressed = 0;
  int pictures = 0;
  for (int tick = 0; tick < 600; ++tick) {
    Sleep(200);
    if (HWND box = FindMessageBox(IDRETRY)) {
      std::printf("message box: %ls", StaticTexts(box).c_str());
      std::fflush(stdout);
      CloseExcel();
      PostMessageW(box, WM_COMMAND, IDRETRY, 0);
      continue;
    }
    // The question an administrator is asked (whether to install for all users): No.
    if (HWND box = FindMessageBox(IDNO)) {
      std::printf("question: %ls", StaticTexts(box).c_str());
      std::fflush(stdout);
      PostMessageW(box, WM_COMMAND, IDNO, 0);
      continue;
    }
    HWND setup = FindSetupWindow(caption);
    if (setup == nullptr) {
      if (seen && ++gone > 10) return 0;
      continue;
    }
    seen = true;
    gone = 0;
    const std::wstring texts = StaticTexts(setup);
    const bool settled = texts == page;
    if (!settled) {
      std::printf("page: %ls", texts.c_str());
      std::fflush(stdout);
      page = texts;
    }
    // A page is pressed once, when its texts have stayed the same for a look, so that every
    // page is seen whole; again only when a press seems lost.
    ++since_pressed;
    HWND next = GetDlgItem(setup, IDOK);
    if (settled && (texts != pressed || since_pressed > 25) && next != nullptr &&
        IsWindowVisible(next) && IsWindowEnabled(next)) {
      const std::wstring picture =
          picture_folder + L"\\page-" + std::to_wstring(++pictures) + L".bmp";
      if (!picture_folder.empty() && !corvane::test_support::SaveWindowPicture(setup, picture))
        std::printf("no picture: %ls\n", picture.c_str());
      PostMessageW(next, BM_CLICK, 0, 0);
      pressed = texts;
      since_pressed = 0;
    }
  }
  return 1;
}

int VolatileKey(const wchar_t* path) {
  const LSTATUS deleted = RegDeleteTreeW(HKEY_CURRENT_USER, path);
  if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND) return 1;
  RegDeleteKeyW(HKEY_CURRENT_USER, path);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return 1;
  const UniqueKey created(key);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc >= 2 ? argv[1] : L"";
  if (argc == 2 && command == L"create") return Create();
  if (argc == 3 && command == L"create" && std::wstring(argv[2]) == L"--machine")
    return CreateForMachine();
  if (argc == 2 && command == L"excel-window") return ExcelWindow();
  if (argc == 2 && command == L"close-excel") return CloseExcel();
  if (argc == 2 && command == L"wait-uninstaller") return WaitUninstaller();
  if ((argc == 3 || argc == 4) && command == L"click-through")
    return ClickThrough(argv[2], argc == 4 ? argv[3] : L"");
  if (argc == 3 && command == L"volatile-key") return VolatileKey(argv[2]);
  std::fputs(
      "usage: setup-probe create | excel-window | close-excel | wait-uninstaller | volatile-key "
      "PATH\n",
      stderr);
  return 2;
}
