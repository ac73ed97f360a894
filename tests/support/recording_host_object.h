// A fake host object (the kind of object the substitute Excel implements) for tests: it records
// every call made on it, in order, with its arguments, and answers as the test scripts it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/events.h"

namespace corvane::test_support {

// Each call is kept as a Call and written as one line of text to a log, which several objects
// may share so that the order of calls across objects is visible. A line reads
// Object.Member kind(args): Missing as <missing>, texts quoted, a 16-bit integer with "%" and
// a 32-bit one with "&" (Visual Basic's type suffixes), objects by type name.
class RecordingHostObject final : public host::Dispatch {
 public:
  struct Call {
    std::string member;
    host::InvokeKind kind;
    std::vector<host::Variant> args;
    std::vector<host::NamedArgument> named;
  };
  using Log = std::vector<std::string>;
  using Answer = std::function<host::Variant(const Call&)>;

  explicit RecordingHostObject(std::string type_name = "Object",
                               std::shared_ptr<Log> log = std::make_shared<Log>())
      : type_name_(std::move(type_name)), log_(std::move(log)) {}

  // A member without an answer fails as an unknown name, unless Respond gave one answer for
  // all the others; an answer may throw.
  void On(const std::string& member, Answer answer) { answers_[member] = std::move(answer); }
  void Returns(const std::string& member, host::Variant value) {
    On(member, [value](const Call&) { return value; });
  }
  void Respond(Answer for_the_others) { for_the_others_ = std::move(for_the_others); }
  // What Enumerate gives; without them it fails as an object that is no collection.
  void SetItems(std::vector<host::Variant> items) { items_ = std::move(items); }

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override { return type_name_; }
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

  // Raises an event on every subscribed sink, as the host raises Click.
  void Raise(std::string_view event, std::span<host::Variant> args);

  const std::vector<Call>& calls() const { return calls_; }
  const std::shared_ptr<Log>& log() const { return log_; }
  // The sinks subscribed now (Advise not yet undone).
  std::vector<std::shared_ptr<host::EventSink>> sinks() const;
  size_t subscribers() const { return sinks_.size(); }
  // The event interface each Advise named, in order.
  const std::vector<std::string>& advised_events() const { return advised_events_; }

 private:
  std::string type_name_;
  std::shared_ptr<Log> log_;
  std::map<std::string, Answer, std::less<>> answers_;
  Answer for_the_others_;
  std::optional<std::vector<host::Variant>> items_;
  std::vector<Call> calls_;
  std::map<uint32_t, std::shared_ptr<host::EventSink>> sinks_;
  std::vector<std::string> advised_events_;
  uint32_t next_cookie_ = 41;
};

}  // namespace corvane::test_support
