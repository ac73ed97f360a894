// libFuzzer target: the substitute Excel's workbook reader, given any bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/workbook_reader_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto problem =
      corvane::fuzz::CheckWorkbookText({reinterpret_cast<const char*>(data), size});
  if (problem) {
    std::fprintf(stderr, "workbook reader: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
