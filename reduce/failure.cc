#include "reduce/failure.h"

#include <exception>
#include <new>

#include "host/automation_error.h"

namespace corvane::reduce {

Failure CaughtFailure() noexcept {
  try {
    try {
      throw;
    } catch (const host::AutomationError& error) {
      return {error.Number(), error.Description()};
    } catch (const std::bad_alloc&) {
      return {7, "Out of memory"};
    } catch (const std::exception& error) {
      return {51, std::string("Internal error: ") + error.what()};
    } catch (...) {
      return {51, "Internal error"};
    }
  } catch (...) {
    // Copying a description can itself run out of memory.
    return {7, {}};
  }
}

}  // namespace corvane::reduce
