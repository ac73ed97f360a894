// The description of a failure that came back as a bare HRESULT, without EXCEPINFO.
#pragma once

#include <oaidl.h>

#include <string>

namespace corvane::host::com {

// Windows' own message texts for the automation failures ("Unknown name.", "Type
// mismatch."), the system's message for others, "Automation error" when there is none.
std::string DescribeHresult(HRESULT result);

}  // namespace corvane::host::com
