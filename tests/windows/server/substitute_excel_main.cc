// corvane_substitute_excel: the substitute Excel served as an out-of-process COM local server,
// so that every call corvane.exe makes crosses processes through COM's marshalling of
// IDispatch, BSTRs, VARIANTs and EXCEPINFO, as with a real Excel.
//
//   corvane_substitute_excel --register PROGID [--busy NAME:AFTER:COUNT] [--crash NAME:AFTER]
//                            [--fail NAME:AFTER] [--pause NAME:AFTER] [--hang NAME:AFTER]
//                            [--hang-at-quit]
//   corvane_substitute_excel --unregister PROGID
//
// COM starts it with -Embedding and the switches it was registered with. Like Excel, each
// start serves one Application (the class object is withdrawn once it has made one, so the
// next client gets a new process), and the process ends after Quit or when its last
// reference is released.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "call_filter.h"
#include "host/com/com_ptr.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/module_count.h"
#include "served_application.h"
#include "server_options.h"
#include "server_registration.h"
#include "winapi/utf16.h"

namespace corvane::test_server {
namespace {

constexpr UINT kCheckEveryMs = 100;
// A server nobody asks for an Application within this time was started in vain.
constexpr ULONGLONG kUnclaimedLimitMs = 60'000;

// Makes the one Application of this process; lives as long as the process serves.
class ApplicationFactory final : public IClassFactory {
 public:
  explicit ApplicationFactory(host::Object application) : application_(std::move(application)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (handed_out_) return CO_E_SERVER_STOPPING;
    Withdraw();
    handed_out_ = true;
    host::com::ComPtr<IDispatch> presented = host::com::DispatchBridge::Present(application_);
    return presented->QueryInterface(iid, out);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

  HRESULT Register() {
    return CoRegisterClassObject(kSubstituteExcelClsid, this, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE,
                                 &cookie_);
  }
  void Withdraw() {
    if (cookie_ != 0) CoRevokeClassObject(cookie_);
    cookie_ = 0;
  }
  bool handed_out() const { return handed_out_; }

 private:
  host::Object application_;
  DWORD cookie_ = 0;
  bool handed_out_ = false;
};

class MainWindow {
 public:
  MainWindow() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = DefWindowProcW;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"XLMAIN";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, L"XLMAIN", L"Substitute Excel", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                              300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~MainWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(winapi::Utf16ToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

int Serve(const ServerOptions& options) {
  // Excel is a windowed program with no console. Wine starts a local server from its client,
  // in the client's console, where the client's Ctrl+C would end it too: it lets go of it.
  FreeConsole();
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 0;
  {
    sim::Excel excel;
    // Excel's main window, there from the start and invisible while Excel is: Application.Hwnd
    // names it, and its process is Excel's.
    const MainWindow main_window;
    excel.SetHwnd(static_cast<int32_t>(reinterpret_cast<intptr_t>(main_window.get())));
    CallFilter filter(options, excel);
    CoRegisterMessageFilter(&filter, nullptr);
    ApplicationFactory factory(std::make_shared<ServedApplication>(excel, [&options] {
      if (options.hang_at_quit) Sleep(kHangMs);
      PostQuitMessage(0);
    }));
    if (FAILED(factory.Register())) {
      status = 1;
    } else {
      const ULONGLONG started = GetTickCount64();
      const UINT_PTR timer = SetTimer(nullptr, 0, kCheckEveryMs, nullptr);
      MSG message;
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == nullptr) {
          const bool released = factory.handed_out() && host::com::ModuleReferences() == 0;
          const bool unclaimed =
              !factory.handed_out() && GetTickCount64() - started > kUnclaimedLimitMs;
          if (released || unclaimed) PostQuitMessage(0);
          continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      KillTimer(nullptr, timer);
      factory.Withdraw();
    }
    CoRegisterMessageFilter(nullptr, nullptr);
    // Every stub still held by a client lets go of its object here, while the sim lives.
    CoUninitialize();
  }
  return status;
}

}  // namespace
}  // namespace corvane::test_server

int main() {
  using namespace corvane::test_server;
  try {
    const ServerOptions options = ParseServerOptions(Arguments());
    switch (options.action) {
      case ServerOptions::Action::kRegister:
        RegisterServer(options.prog_id, options.knobs);
        return 0;
      case ServerOptions::Action::kUnregister:
        UnregisterServer(options.prog_id);
        return 0;
      case ServerOptions::Action::kServe:
        return Serve(options);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane_substitute_excel: %s\n", error.what());
    return 2;
  }
  return 2;
}
