// Test instruments of the substitute Excel: a count of host calls and injected failures.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sim/text.h"

namespace corvane::sim {

struct WorkbookModel;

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

  // A save that goes wrong in a given way, for tests of what reads a saved file back: the
  // changes made to every workbook file a save writes, to the workbook's content before its
  // bytes are made (the code modules, say) and to the bytes just before they are written. Off
  // unless set.
  struct SaveFault {
    std::function<void(const std::string& host_file_name, WorkbookModel& content)> content;
    std::function<void(const std::string& host_file_name, std::string& bytes)> bytes;
  };
  void SetSaveFault(SaveFault fault) { save_fault_ = std::move(fault); }
  const SaveFault& save_fault() const { return save_fault_; }

  // Called by every sim object before it does anything; throws the injected failure.
  void OnCall(std::string_view member) {
    if (counting_ || armed_) Record(member);
  }

 private:
  struct InjectedFailure {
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
  std::optional<InjectedFailure> nth_fault_;
  std::unordered_map<std::string, InjectedFailure, CaseInsensitiveHash, CaseInsensitiveEqual>
      member_faults_;
  SaveFault save_fault_;
};

}  // namespace corvane::sim
