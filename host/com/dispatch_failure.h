// The failure an IDispatch::Invoke reported, as the automation error Visual Basic raises.
#pragma once

#include <oaidl.h>

#include "host/automation_error.h"

namespace corvane::host::com {

// For DISP_E_EXCEPTION the EXCEPINFO speaks (deferred fill-in first): its wCode when set,
// otherwise its scode in VB numbering, with its description or the scode's text. Any other
// HRESULT gives its own VB number and text. Frees the EXCEPINFO's strings.
AutomationError InvokeFailure(HRESULT result, EXCEPINFO& excep_info);

}  // namespace corvane::host::com
