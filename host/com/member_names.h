// Automation member names compare without regard to ASCII case, as IDispatch does.
#pragma once

#include <string>
#include <string_view>

namespace corvane::host::com {

// The name with ASCII letters in lower case: the key under which names are compared.
std::string FoldName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

}  // namespace corvane::host::com
