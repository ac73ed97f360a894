// The class factory of Connect, and the DLL's answers to COM about it.
#pragma once

#include <windows.h>

namespace corvane::addin::com {

// DllGetClassObject: the factory for CLSID_Connect; CLASS_E_CLASSNOTAVAILABLE for any other.
HRESULT GetClassObject(REFCLSID class_id, REFIID iid, void** factory) noexcept;
// DllCanUnloadNow: S_OK when no object of this module and no factory lock remains.
HRESULT CanUnloadNow() noexcept;

}  // namespace corvane::addin::com
