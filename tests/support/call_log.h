// A host seen through a recorder: every call the add-in makes, in order, with its arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/object_lens.h"

namespace corvane::test_support {

// One call as it crossed: "Get Name", "Put StatusBar(Deleting...)", "Call SaveAs(C:\x, <missing>)".
struct LoggedCall {
  std::string text;
  bool operator==(const LoggedCall&) const = default;
};

// Wraps a host object so that it, and every object reached from it, records its calls in one
// log. Each recorded call is exactly one call of the wrapped host (no extra calls are made), so
// the nth entry is the host's nth call. Objects passed back as arguments are unwrapped first.
class CallLog {
 public:
  // Lets a test stand in for a host that treats a call differently: called with the member
  // and the (already unwrapped) arguments before each call is passed on.
  std::function<void(std::string_view member, std::vector<host::Variant>& args)> rewrite;

  CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;
  // Wraps through this log, which must then stay where it is.
  host::Object Wrap(host::Object inner);
  const std::vector<std::string>& calls() const { return calls_; }
  // The 1-based position of the first call whose text starts with prefix after position
  // `after`; 0 when there is none.
  std::size_t Find(const std::string& prefix, std::size_t after = 0) const;
  void Clear() { calls_.clear(); }

 private:
  class Recorder;
  std::vector<std::string> calls_;
  std::shared_ptr<host::Lens> lens_;
};

// An argument as the log writes it.
std::string ArgumentText(const host::Variant& value);

}  // namespace corvane::test_support
