// libFuzzer target: the corvane argument parser, given any arguments (split at zero bytes).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/command_line_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto problem =
      corvane::fuzz::CheckCommandLine({reinterpret_cast<const char*>(data), size});
  if (problem) {
    std::fprintf(stderr, "command line: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
