// The failures any substitute Excel object may answer with.
#pragma once

#include <string>

namespace corvane::sim {

[[noreturn]] void ThrowExcelError(std::string description);  // 1004
// The object's Excel counterpart is gone (a deleted sheet, a closed workbook).
[[noreturn]] void ThrowDisconnected();

}  // namespace corvane::sim
