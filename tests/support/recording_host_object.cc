#include "tests/support/recording_host_object.h"

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::test_support {
namespace {

// Built by appending: for "x" + std::string&& the Windows cross-compiler (g++ 12, -O3) warns of
// an overlapping copy that cannot happen (-Wrestrict).
std::string Enclosed(char open, const std::string& text, char close) {
  std::string enclosed(1, open);
  enclosed += text;
  enclosed += close;
  return enclosed;
}

std::string Describe(const host::Variant& value) {
  if (value.IsMissing()) return "<missing>";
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
      return Enclosed('"', value.ToText(), '"');
    case host::VarType::kObject:
      return value.IsNothing() ? "Nothing" : Enclosed('<', value.ToObject()->TypeName(), '>');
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

host::Variant RecordingHostObject::Invoke(std::string_view member, host::InvokeKind kind,
                                          std::span<const host::Variant> args,
                                          std::span<const host::NamedArgument> named) {
  std::string line = type_name_ + "." + std::string(member) + " " + KindName(kind) + "(";
  for (std::size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + Describe(args[i]);
  for (const host::NamedArgument& argument : named)
    line += ", " + argument.name + ":=" + Describe(argument.value);
  log_->push_back(line + ")");
  calls_.push_back(
      {std::string(member), kind, {args.begin(), args.end()}, {named.begin(), named.end()}});
  // The answer gets a copy: it may call this object again, which moves calls_.
  const Call call = calls_.back();
  if (auto answer = answers_.find(member); answer != answers_.end()) return answer->second(call);
  if (for_the_others_) return for_the_others_(call);
  throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
}

std::vector<host::Variant> RecordingHostObject::Enumerate() {
  log_->push_back(type_name_ + " enumerate");
  if (!items_) throw host::vb::NotSupported();
  return *items_;
}

uint32_t RecordingHostObject::Advise(std::string_view events,
                                     std::shared_ptr<host::EventSink> sink) {
  log_->push_back(type_name_ + " advise " + std::string(events));
  advised_events_.emplace_back(events);
  sinks_[next_cookie_] = std::move(sink);
  return next_cookie_++;
}

void RecordingHostObject::Unadvise(uint32_t cookie) {
  log_->push_back(type_name_ + " unadvise");
  if (sinks_.erase(cookie) == 0) throw host::vb::InvalidProcedureCall();
}

void RecordingHostObject::Raise(std::string_view event, std::span<host::Variant> args) {
  auto sinks = sinks_;
  for (auto& [cookie, sink] : sinks) sink->Raise(event, args);
}

std::vector<std::shared_ptr<host::EventSink>> RecordingHostObject::sinks() const {
  std::vector<std::shared_ptr<host::EventSink>> all;
  for (const auto& [cookie, sink] : sinks_) all.push_back(sink);
  return all;
}

}  // namespace corvane::test_support
