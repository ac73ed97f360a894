// Automation member names as clients pass them to GetIDsOfNames: UTF-16, matched against an
// object's own names without regard to case, as IDispatch and host/ascii.h match them.
#pragma once

#include <string_view>

namespace corvane::host::com {

// Whether given (a null-terminated UTF-16 name, or null) is the ASCII name member: A to Z
// matches a to z, every other unit only itself (no unit beyond ASCII matches any letter).
bool IsMemberName(const wchar_t* given, std::string_view member);

}  // namespace corvane::host::com
