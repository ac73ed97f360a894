#include "reduce/kilobytes.h"

#include <limits>

#include "host/variant.h"
#include "host/vb_errors.h"

namespace corvane::reduce {

int32_t WholeKilobytes(int64_t bytes) {
  // Integer arithmetic: a double would be exact here too, but this states the rule plainly.
  int64_t whole = bytes / 1024;
  int64_t rest = bytes % 1024;
  if (rest < 0) {
    rest += 1024;
    whole -= 1;
  }
  if (rest > 512 || (rest == 512 && whole % 2 != 0)) whole += 1;
  if (whole > std::numeric_limits<int32_t>::max() || whole < std::numeric_limits<int32_t>::min())
    throw host::vb::Overflow();
  return static_cast<int32_t>(whole);
}

std::string KilobyteText(int64_t bytes, char decimal_separator) {
  return host::DoubleToText(static_cast<double>(bytes) / 1024.0, decimal_separator);
}

}  // namespace corvane::reduce
