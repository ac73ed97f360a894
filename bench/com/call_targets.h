// The hosts the COM path is timed against: one as cheap as an IDispatch can be, and one
// host object presented through the bridge as the substitute Excel is. Both answer "Value"
// (a property get, 42) and "Max" (a method of two numbers).
#pragma once

#include <oaidl.h>

#include "host/com/com_ptr.h"
#include "host/dispatch.h"

namespace corvane::bench::com {

// A hand-written IDispatch without type information: the floor of any call.
host::com::ComPtr<IDispatch> MakeFixedDispatch();

// A host object with the same two members, for the bridge.
host::Object MakeValueObject();

}  // namespace corvane::bench::com
