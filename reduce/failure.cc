#include "reduce/failure.h"

#include <exception>
#include <new>

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::reduce {

Failure CaughtFailure() noexcept {
  try {
    try {
      throw;
    } catch (const host::AutomationError& error) {
      return {error.Number(), error.Description()};
    } catch (const std::bad_alloc&) {
      const host::AutomationError out_of_memory = host::vb::OutOfMemory();
      return {out_of_memory.Number(), out_of_memory.Description()};
    } catch (const std::exception& error) {
      return {51, std::string("Internal error: ") + error.what()};
    } catch (...) {
      return {51, "Internal error"};
    }
  } catch (...) {
    // Copying a description can itself run out of memory.
    return {host::kErrOutOfMemory, {}};
  }
}

}  // namespace corvane::reduce
