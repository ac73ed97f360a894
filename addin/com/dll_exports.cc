// The four functions Corvane.dll exports (corvane.def), each a COM entry point.
#include <windows.h>

#include "addin/com/class_factory.h"
#include "addin/com/registration.h"
#include "host/com/com_boundary.h"
#include "platform/win32/own_module.h"

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID class_id, REFIID iid, void** factory) {
  return corvane::addin::com::GetClassObject(class_id, iid, factory);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return corvane::addin::com::CanUnloadNow();
}

HRESULT STDAPICALLTYPE DllRegisterServer() {
  return corvane::host::com::ComBoundary([] {
    return corvane::addin::com::RegisterServer(corvane::platform::win32::OwnModulePath());
  });
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return corvane::host::com::ComBoundary([] {
    return corvane::addin::com::UnregisterServer(corvane::platform::win32::OwnModulePath());
  });
}

}  // extern "C"
