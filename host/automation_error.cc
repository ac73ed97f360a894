#include "host/automation_error.h"

#include <utility>

namespace corvane::host {

int32_t ErrNumberFromHresult(uint32_t hresult) {
  if ((hresult & 0xFFFF0000u) == 0x800A0000u) return static_cast<int32_t>(hresult & 0xFFFFu);
  return static_cast<int32_t>(hresult);
}

uint32_t HresultFromErrNumber(int32_t number) {
  if (number > 0 && number <= 0xFFFF) return 0x800A0000u | static_cast<uint32_t>(number);
  return static_cast<uint32_t>(number);
}

AutomationError::AutomationError(int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

AutomationError AutomationError::FromHresult(uint32_t hresult, std::string description) {
  return AutomationError(ErrNumberFromHresult(hresult), std::move(description));
}

}  // namespace corvane::host
