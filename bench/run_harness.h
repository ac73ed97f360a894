// One reduction run as the OK button starts it, with both options ticked and every question
// answered Yes: what the run benchmarks time, on the substitute Excel or on the stub host.
#pragma once

#include <cstdint>
#include <string>

#include "host/excel.h"
#include "platform/file_system.h"

namespace corvane::bench {

struct RunResult {
  // The last message the run showed: the size report when it finished, else what went wrong.
  std::string last_message;
  // Whether the run ended with its size report rather than a refusal or a failure.
  bool finished = false;
};

// Runs Reducefilesize on xlapp's active workbook through files. Never throws.
RunResult ReduceActiveWorkbook(const host::Application& xlapp, platform::FileSystem& files);

}  // namespace corvane::bench
