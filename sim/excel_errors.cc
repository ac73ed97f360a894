#include "sim/excel_errors.h"

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::sim {

void ThrowExcelError(std::string description) {
  throw host::AutomationError(host::kErrApplicationDefined, std::move(description));
}

void ThrowDisconnected() {
  throw host::AutomationError::FromHresult(
      0x80010108, "Automation error: the object invoked has disconnected from its clients.");
}

}  // namespace corvane::sim
