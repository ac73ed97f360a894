#include "tests/addin/recording_object.h"

#include "host/automation_error.h"

namespace corvane::addin::testing {
namespace {

std::string Describe(const host::Variant& value) {
  if (value.IsMissing()) return "missing";
  switch (value.Type()) {
    case host::VarType::kEmpty:
      return "Empty";
    case host::VarType::kBoolean:
      return value.ToBool() ? "True" : "False";
    case host::VarType::kInteger:
      return std::to_string(value.ToInteger()) + "%";
    case host::VarType::kLong:
      return std::to_string(value.ToLong()) + "&";
    case host::VarType::kText:
      return "\"" + value.ToText() + "\"";
    case host::VarType::kObject:
      return value.IsNothing() ? "Nothing" : "<" + value.ToObject()->TypeName() + ">";
    default:
      return value.ToText();
  }
}

const char* KindName(host::InvokeKind kind) {
  switch (kind) {
    case host::InvokeKind::kGet:
      return "get";
    case host::InvokeKind::kPut:
      return "put";
    case host::InvokeKind::kPutRef:
      return "putref";
    case host::InvokeKind::kMethod:
    case host::InvokeKind::kMethodOrGet:
      break;
  }
  return "call";
}

}  // namespace

host::Variant RecordingObject::Invoke(std::string_view member, host::InvokeKind kind,
                                      std::span<const host::Variant> args,
                                      std::span<const host::NamedArgument> named) {
  std::string call = type_name_ + "." + std::string(member) + " " + KindName(kind) + "(";
  for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + Describe(args[i]);
  for (const host::NamedArgument& argument : named)
    call += ", " + argument.name + ":=" + Describe(argument.value);
  log_->push_back(call + ")");
  auto answer = answers_.find(member);
  if (answer == answers_.end())
    throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
  return answer->second(args);
}

std::vector<host::Variant> RecordingObject::Enumerate() {
  log_->push_back(type_name_ + " enumerate");
  throw host::AutomationError(438, "Object doesn't support this property or method");
}

uint32_t RecordingObject::Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) {
  log_->push_back(type_name_ + " advise " + std::string(events));
  sinks_[next_cookie_] = std::move(sink);
  return next_cookie_++;
}

void RecordingObject::Unadvise(uint32_t cookie) {
  log_->push_back(type_name_ + " unadvise");
  sinks_.erase(cookie);
}

std::vector<std::shared_ptr<host::EventSink>> RecordingObject::sinks() const {
  std::vector<std::shared_ptr<host::EventSink>> all;
  for (const auto& [cookie, sink] : sinks_) all.push_back(sink);
  return all;
}

}  // namespace corvane::addin::testing
