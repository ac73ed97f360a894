#include "sim/instruments.h"

#include "host/automation_error.h"

namespace corvane::sim {

void Instruments::SetCounting(bool on) {
  counting_ = on;
}

int64_t Instruments::CallsOf(std::string_view member) const {
  auto found = per_member_.find(member);
  return found == per_member_.end() ? 0 : found->second;
}

void Instruments::ResetCounts() {
  total_ = 0;
  per_member_.clear();
}

void Instruments::FailNthCall(int64_t n, int32_t number, std::string description) {
  if (n < 1) {
    nth_fault_.reset();
    countdown_ = 0;
  } else {
    nth_fault_ = InjectedFailure{number, std::move(description)};
    countdown_ = n;
  }
  Rearm();
}

void Instruments::FailMember(std::string member, int32_t number, std::string description) {
  member_faults_[std::move(member)] = InjectedFailure{number, std::move(description)};
  Rearm();
}

void Instruments::ClearFaults() {
  nth_fault_.reset();
  countdown_ = 0;
  member_faults_.clear();
  Rearm();
}

void Instruments::Rearm() {
  armed_ = nth_fault_.has_value() || !member_faults_.empty();
}

void Instruments::Record(std::string_view member) {
  if (counting_) {
    ++total_;
    auto found = per_member_.find(member);
    if (found == per_member_.end())
      per_member_.emplace(std::string(member), 1);
    else
      ++found->second;
  }
  if (!armed_) return;
  if (nth_fault_ && --countdown_ == 0) {
    InjectedFailure fault = std::move(*nth_fault_);
    nth_fault_.reset();
    Rearm();
    throw host::AutomationError(fault.number, std::move(fault.description));
  }
  auto found = member_faults_.find(member);
  if (found != member_faults_.end())
    throw host::AutomationError(found->second.number, found->second.description);
}

}  // namespace corvane::sim
