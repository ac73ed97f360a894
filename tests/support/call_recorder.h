// A host lens that records the member of every call, for tests that count or list the calls.
#pragma once

#include <string>
#include <vector>

#include "host/object_lens.h"

namespace corvane::test_support {

// A lens that writes down the member of every call, in order.
class CallRecorder : public host::Lens {
 public:
  void BeforeCall(host::LensedObject&, std::string_view member, std::optional<host::InvokeKind>,
                  std::span<const host::Variant>) override {
    members_.emplace_back(member);
  }
  const std::vector<std::string>& members() const { return members_; }
  void Clear() { members_.clear(); }

 private:
  std::vector<std::string> members_;
};

}  // namespace corvane::test_support
