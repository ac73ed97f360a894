#include "tests/reduce/call_log.h"

namespace corvane::reduce {

class LoggingDispatch : public host::Dispatch {
 public:
  LoggingDispatch(CallLog& log, host::Object inner) : log_(log), inner_(std::move(inner)) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named) override {
    static constexpr const char* kKinds[] = {"", "Call", "Get", "", "Put", "", "", "", "PutRef"};
    std::string text = std::string(kKinds[static_cast<int>(kind)]) + " " + std::string(member);
    std::vector<host::Variant> inner_args;
    for (std::size_t i = 0; i < args.size(); ++i) {
      text += (i == 0 ? "(" : ", ") + ArgumentText(args[i]);
      inner_args.push_back(Unwrap(args[i]));
    }
    if (!args.empty()) text += ")";
    log_.calls_.push_back(text);
    if (log_.rewrite) log_.rewrite(member, inner_args);
    return Wrapped(inner_->Invoke(member, kind, inner_args, named));
  }

  std::vector<host::Variant> Enumerate() override {
    log_.calls_.push_back("Enumerate");
    std::vector<host::Variant> items = inner_->Enumerate();
    for (host::Variant& item : items) item = Wrapped(item);
    return items;
  }

  std::string TypeName() override {
    log_.calls_.push_back("TypeName");
    return inner_->TypeName();
  }

  const host::Object& inner() const { return inner_; }

 private:
  host::Variant Wrapped(const host::Variant& value) {
    const host::Object* object = value.As<host::Object>();
    if (object == nullptr || *object == nullptr) return value;
    return host::Variant(log_.Wrap(*object));
  }
  static host::Variant Unwrap(const host::Variant& value) {
    const host::Object* object = value.As<host::Object>();
    if (object == nullptr || *object == nullptr) return value;
    if (auto* logging = dynamic_cast<LoggingDispatch*>(object->get()))
      return host::Variant(logging->inner());
    return value;
  }

  CallLog& log_;
  host::Object inner_;
};

host::Object CallLog::Wrap(host::Object inner) {
  if (inner == nullptr) return nullptr;
  return std::make_shared<LoggingDispatch>(*this, std::move(inner));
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

}  // namespace corvane::reduce
