// File sizes in kilobytes, as the run shows and compares them.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::reduce {

// The length divided by 1024, rounded to the nearest whole number with a tie going to the even
// neighbour (2560 bytes give 2, 3584 give 4), as VB's CLng rounds. Beyond a Long it fails with
// 6 "Overflow", as CLng does.
int32_t WholeKilobytes(int64_t bytes);

// The size line's number: the unrounded quotient written as automation writes a double in the
// user's locale (15 significant digits, that decimal separator, no trailing zeros).
std::string KilobyteText(int64_t bytes, char decimal_separator);

}  // namespace corvane::reduce
