// A fake host object (the kind of object the substitute Excel implements), recording each
// call, for tests of the bridge that presents host objects over COM.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "host/events.h"

namespace corvane::testing {

class RecordingHostObject final : public host::Dispatch {
 public:
  struct Call {
    std::string member;
    host::InvokeKind kind;
    std::vector<host::Variant> args;
    std::vector<host::NamedArgument> named;
  };
  using Responder = std::function<host::Variant(const Call&)>;

  explicit RecordingHostObject(std::string type_name = "Object")
      : type_name_(std::move(type_name)) {}

  void Respond(Responder respond) { respond_ = std::move(respond); }
  void SetItems(std::vector<host::Variant> items) { items_ = std::move(items); }

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override {
    calls_.push_back(
        {std::string(member), kind, {args.begin(), args.end()}, {named.begin(), named.end()}});
    return respond_ ? respond_(calls_.back()) : host::Variant();
  }
  std::vector<host::Variant> Enumerate() override { return items_; }
  std::string TypeName() override { return type_name_; }
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override {
    advised_events_.emplace_back(events);
    sinks_[next_cookie_] = std::move(sink);
    return next_cookie_++;
  }
  void Unadvise(uint32_t cookie) override {
    if (sinks_.erase(cookie) == 0)
      throw host::AutomationError(5, "Invalid procedure call or argument");
  }

  // Raises an event on every subscribed sink, as the host raises Click.
  void Raise(std::string_view event, std::span<host::Variant> args) {
    auto sinks = sinks_;
    for (auto& [cookie, sink] : sinks) sink->Raise(event, args);
  }
  const std::vector<Call>& calls() const { return calls_; }
  size_t subscribers() const { return sinks_.size(); }
  // The event interface each Advise named, in order.
  const std::vector<std::string>& advised_events() const { return advised_events_; }

 private:
  std::string type_name_;
  Responder respond_;
  std::vector<host::Variant> items_;
  std::vector<Call> calls_;
  std::map<uint32_t, std::shared_ptr<host::EventSink>> sinks_;
  std::vector<std::string> advised_events_;
  uint32_t next_cookie_ = 41;
};

}  // namespace corvane::testing
