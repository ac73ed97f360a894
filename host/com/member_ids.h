// The DISPIDs the bridge gives member and argument names: one per name, stable for the
// life of the process, the same for every object.
#pragma once

#include <oaidl.h>

#include <optional>
#include <string>
#include <string_view>

namespace corvane::host::com {

// Names compare case-blind; the first spelling seen is the one NameOf returns. Ids start
// at 1000, clear of DISPID_VALUE and the negative reserved ids. Thread-safe.
DISPID MemberIdOf(std::string_view name);
std::optional<std::string> MemberNameOf(DISPID id);

}  // namespace corvane::host::com
