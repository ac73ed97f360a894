/*
 * Checks how a caught exception becomes a number and a description, and that Skipping lets the
 * steps after a failed one run.
 */
#include "reduce/failure.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "host/automation_error.h"

namespace corvane::reduce {
namespace {

// CaughtFailure takes no argument and works on the exception being handled, so it must be called
// inside the catch block.
template <typename Throw>
Failure Catch(Throw&& raise) {
  try {
    raise();
  } catch (...) {
    return CaughtFailure();
  }
  ADD_FAILURE() << "nothing was thrown";
  return {};
}

TEST(CaughtFailure, KeepsAnAutomationErrorAndNamesEveryOtherFault) {
  Failure automation = Catch([] { throw host::AutomationError(1004, "No cells were found."); });
  EXPECT_EQ(automation.number, 1004);
  EXPECT_EQ(automation.description, "No cells were found.");

  // 0x80020006 does not fit a positive int32_t, so the expected number is its negative
  // counterpart, hence the cast.
  Failure hresult =
      Catch([] { throw host::AutomationError::FromHresult(0x80020006, "Unknown name."); });
  EXPECT_EQ(hresult.number, static_cast<int32_t>(0x80020006));
  EXPECT_EQ(hresult.description, "Unknown name.");

  Failure memory = Catch([] { throw std::bad_alloc(); });
  EXPECT_EQ(memory.number, 7);
  EXPECT_EQ(memory.description, "Out of memory");

  Failure logic = Catch([] { throw std::logic_error("no scripted answer"); });
  EXPECT_EQ(logic.number, 51);
  EXPECT_EQ(logic.description, "Internal error: no scripted answer");

  Failure other = Catch([] { throw 42; });
  EXPECT_EQ(other.number, 51);
  EXPECT_EQ(other.description, "Internal error");
}

// The count rises before the throw, so 2 means both steps were entered and the exception did not
// escape.
TEST(Skipping, SwallowsTheFailureOfItsStepOnly) {
  int steps_run = 0;
  Skipping([&] {
    ++steps_run;
    throw host::AutomationError(91, "Object variable or With block variable not set");
  });
  Skipping([&] { ++steps_run; });
  EXPECT_EQ(steps_run, 2);
}

}  // namespace
}  // namespace corvane::reduce
