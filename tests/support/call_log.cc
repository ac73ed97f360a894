#include "tests/support/call_log.h"

namespace corvane::test_support {

// Writes down each call as it passes the lens, and lets the test rewrite what the host gets.
class CallLog::Recorder : public host::Lens {
 public:
  explicit Recorder(CallLog& log) : log_(log) {}

  void BeforeCall(host::LensedObject&, std::string_view member,
                  std::optional<host::InvokeKind> kind,
                  std::span<const host::Variant> args) override {
    if (!kind) {
      log_.calls_.emplace_back(member == "_NewEnum" ? "Enumerate" : std::string(member));
      return;
    }
    // A call for its result and one for its effect alone are both written "Call".
    static constexpr const char* kKinds[] = {"", "Call", "Get", "Call",  "Put",
                                             "", "",     "",    "PutRef"};
    std::string text = std::string(kKinds[static_cast<int>(*kind)]) + " " + std::string(member);
    for (std::size_t i = 0; i < args.size(); ++i)
      text += (i == 0 ? "(" : ", ") + ArgumentText(args[i]);
    if (!args.empty()) text += ")";
    log_.calls_.push_back(text);
  }

  void PassOn(host::LensedObject&, std::string_view member,
              std::vector<host::Variant>& args) override {
    if (log_.rewrite) log_.rewrite(member, args);
  }

 private:
  CallLog& log_;
};

CallLog::CallLog() : lens_(std::make_shared<Recorder>(*this)) {}

host::Object CallLog::Wrap(host::Object inner) {
  return host::LensedObject::Wrap(std::move(inner), lens_);
}

std::size_t CallLog::Find(const std::string& prefix, std::size_t after) const {
  for (std::size_t i = after; i < calls_.size(); ++i)
    if (calls_[i].rfind(prefix, 0) == 0) return i + 1;
  return 0;
}

std::string ArgumentText(const host::Variant& value) {
  if (value.IsMissing()) return "<missing>";
  switch (value.Type()) {
    case host::VarType::kObject:
      return value.IsNothing() ? "<Nothing>" : "<object>";
    case host::VarType::kEmpty:
      return "<empty>";
    case host::VarType::kBoolean:
      return value.ToBool() ? "True" : "False";
    case host::VarType::kText:
      return "\"" + value.ToText() + "\"";
    default:
      return value.ToText();
  }
}

}  // namespace corvane::test_support
