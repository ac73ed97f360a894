// host::Variant to VARIANT and back, at the COM boundary.
#pragma once

#include <oaidl.h>

#include "host/com/com_ptr.h"
#include "host/com/unique_variant.h"
#include "host/variant.h"

namespace corvane::host::com {

// Objects travel unwrapped where they can: a ComDispatch gives back its IDispatch, any other
// Dispatch (the substitute host) is presented through a DispatchBridge. Nothing is a null
// VT_DISPATCH. Throws std::bad_alloc when a string cannot be allocated.
UniqueVariant ToComVariant(const Variant& value);

// By-reference values are read through. A DispatchBridge of this module gives back the
// Dispatch it presents; any other IDispatch (or IUnknown that has one) is wrapped in a
// ComDispatch. Other numeric types become Integer, Long or Double as they fit. Arrays and
// anything else fail with 13 "Type mismatch".
Variant FromComVariant(const VARIANT& value);

// An object parameter or result of a COM call, with the same unwrapping as above.
Object ObjectFromCom(IUnknown* unknown);
ComPtr<IDispatch> ObjectToCom(const Object& object);

// Writes value through a by-reference VARIANT (VT_BYREF | type), converted to that type;
// a by-reference VARIANT receives the value as it is.
void StoreByReference(const Variant& value, const VARIANT& target);

}  // namespace corvane::host::com
