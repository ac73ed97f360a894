// The four functions Corvane.dll exports (corvane.def), each a COM entry point.
#include <windows.h>

#include "addin/com/class_factory.h"
#include "addin/com/own_module.h"
#include "addin/com/registration.h"
#include "host/com/com_boundary.h"

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID class_id, REFIID iid, void** factory) {
  return corvane::addin::com::GetClassObject(class_id, iid, factory);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return corvane::addin::com::CanUnloadNow();
}

HRESULT STDAPICALLTYPE DllRegisterServer() {
  return corvane::host::com::ComBoundary(
      [] { return corvane::addin::com::RegisterServer(corvane::addin::com::OwnModulePath()); });
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return corvane::host::com::ComBoundary(
      [] { return corvane::addin::com::UnregisterServer(corvane::addin::com::OwnModulePath()); });
}

}  // extern "C"
