// corvane_create_probe DLL_PATH: creates Connect by its ProgID, as Excel of this program's
// bitness does, and tells whether the DLL at DLL_PATH served it. Exit code 0 when it did,
// 1 when the class could not be created, 2 when another DLL served it. Built for both
// bitnesses, so that a test can check each bitness's registration from its own side.
#include <windows.h>

#include <string>

#include "host/com/com_ptr.h"

int main(int argc, char** argv) {
  if (argc != 2) return 3;
  const int length = MultiByteToWideChar(CP_ACP, 0, argv[1], -1, nullptr, 0);
  std::wstring expected(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, expected.data(), length);

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  int code = 1;
  {
    CLSID class_id = {};
    corvane::host::com::ComPtr<IDispatch> connect;
    if (SUCCEEDED(CLSIDFromProgID(L"Corvane.Connect", &class_id)) &&
        SUCCEEDED(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                   connect.put_void()))) {
      wchar_t served[MAX_PATH * 4] = {};
      GetModuleFileNameW(GetModuleHandleW(L"Corvane.dll"), served, MAX_PATH * 4);
      code = lstrcmpiW(served, expected.c_str()) == 0 ? 0 : 2;
    }
  }
  CoUninitialize();
  return code;
}
