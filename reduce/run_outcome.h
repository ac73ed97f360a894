// How one reduction run ended, as the run itself knows it.
#pragma once

#include "reduce/failure.h"

namespace corvane::reduce {

// kRefused: a check refused the workbook, nothing changed and the dialog stays open.
// kDeclined: the No answer to the password question; the exit block ran without a failure.
// kCompleted: the run reached its end and the exit block ran without a failure.
// kFailed: the exit block ran with a failure pending, and reported it.
enum class Outcome { kCompleted, kRefused, kDeclined, kFailed };

struct RunOutcome {
  Outcome outcome = Outcome::kFailed;
  // The failure the exit block reported; number 0 unless the outcome is kFailed.
  Failure failure;
};

}  // namespace corvane::reduce
