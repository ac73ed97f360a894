// libFuzzer target: the VBA project reader and cleaner, given any bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/vba_project_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto problem = corvane::fuzz::CheckVbaProject({data, size});
  if (problem) {
    std::fprintf(stderr, "VBA project reader: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
