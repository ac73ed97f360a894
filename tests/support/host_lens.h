// The tests' names for the host lens, and a lens that records the calls.
#pragma once

#include <string>
#include <vector>

#include "host/object_lens.h"

namespace corvane::test_support {

using host::Lens;
using host::LensedObject;

// A lens that writes down the member of every call, in order.
class CallRecorder : public Lens {
 public:
  void BeforeCall(LensedObject&, std::string_view member, std::optional<host::InvokeKind>,
                  std::span<const host::Variant>) override {
    members_.emplace_back(member);
  }
  const std::vector<std::string>& members() const { return members_; }
  void Clear() { members_.clear(); }

 private:
  std::vector<std::string> members_;
};

}  // namespace corvane::test_support
