// The failure a run carries into its exit block, and the two ways a step meets failures.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::reduce {

// The error number (Visual Basic's Err.Number) and description of a failure.
struct Failure {
  int32_t number = 0;
  std::string description;
};

// The failure being handled; call only inside a catch block. An automation error keeps its
// number and description; anything else thrown is reported as VB reports an internal fault
// (51 "Internal error", 7 "Out of memory") so that no exception ever reaches Excel.
Failure CaughtFailure() noexcept;

// Runs one step whose failure is ignored, so that the next step still runs.
template <typename Step>
void Skipping(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace corvane::reduce
