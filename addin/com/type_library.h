// The type library the DLL carries as resource TYPELIB 1 (compiled from corvane.idl).
#pragma once

#include <oaidl.h>

#include "host/com/com_ptr.h"

namespace corvane::addin::com {

// Loads it from this module's file without registering it; throws
// host::AutomationError with the loader's HRESULT when it cannot be read.
host::com::ComPtr<ITypeLib> LoadOwnTypeLibrary();
// The description of _Connect in it, which serves _Connect's IDispatch.
host::com::ComPtr<ITypeInfo> ConnectTypeInfo();

}  // namespace corvane::addin::com
