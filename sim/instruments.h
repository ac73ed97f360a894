// Test instruments of the substitute Excel: a count of host calls and injected failures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sim/text.h"

namespace corvane::sim {

// Every call a client makes on any sim object (Invoke, Enumerate, TypeName, Advise, Unadvise)
// passes through OnCall. Counting and fault injection are both off until a test turns them on;
// while off a call costs one predictable branch.
class Instruments {
 public:
  // Counting: the total and one count per member name (case-insensitive; Enumerate counts as
  // "_NewEnum", TypeName as "TypeName", Advise and Unadvise under their own names).
  void SetCounting(bool on);
  bool Counting() const { return counting_; }
  int64_t TotalCalls() const { return total_; }
  int64_t CallsOf(std::string_view member) const;
  void ResetCounts();

  // The nth call from now (1 = the very next one) fails with number and description, once.
  void FailNthCall(int64_t n, int32_t number, std::string description);
  // Every call of member fails with number and description until ClearFaults.
  void FailMember(std::string member, int32_t number, std::string description);
  void ClearFaults();

  // Called by every sim object before it does anything; throws the injected failure.
  void OnCall(std::string_view member) {
    if (counting_ || armed_) Record(member);
  }

 private:
  struct Fault {
    int32_t number;
    std::string description;
  };

  void Record(std::string_view member);
  void Rearm();

  bool counting_ = false;
  bool armed_ = false;
  int64_t total_ = 0;
  std::unordered_map<std::string, int64_t, CaseInsensitiveHash, CaseInsensitiveEqual> per_member_;
  int64_t countdown_ = 0;  // calls left until the nth-call fault fires; 0 = none
  std::optional<Fault> nth_fault_;
  std::unordered_map<std::string, Fault, CaseInsensitiveHash, CaseInsensitiveEqual> member_faults_;
};

}  // namespace corvane::sim
