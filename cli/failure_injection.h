// A host call made to fail on purpose, to see what the run does then.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::cli {

// The Nth host call after OK is pressed fails with this number and description.
struct FailureInjection {
  int64_t call = 0;
  int32_t number = 1004;
  std::string description = "Application-defined or object-defined error";
};

}  // namespace corvane::cli
