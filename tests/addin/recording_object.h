// A host object for tests that records every call made on it, in order, with its arguments.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/events.h"

namespace corvane::addin::testing {

// Several objects share one log, so the order of calls across objects is visible. A call is
// written as Object.Member kind(args): Missing as "missing", texts quoted, a 16-bit integer
// with "%" and a 32-bit one with "&" (Visual Basic's type suffixes), objects by type name.
class RecordingObject : public host::Dispatch {
 public:
  using Log = std::vector<std::string>;
  using Answer = std::function<host::Variant(std::span<const host::Variant> args)>;

  RecordingObject(std::string type_name, std::shared_ptr<Log> log)
      : type_name_(std::move(type_name)), log_(std::move(log)) {}

  // Members without an answer fail as an unknown name; an answer may throw.
  void On(const std::string& member, Answer answer) { answers_[member] = std::move(answer); }
  void Returns(const std::string& member, host::Variant value) {
    On(member, [value](std::span<const host::Variant>) { return value; });
  }

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override { return type_name_; }
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

  // The sinks subscribed now (Advise not yet undone).
  std::vector<std::shared_ptr<host::EventSink>> sinks() const;

 private:
  std::string type_name_;
  std::shared_ptr<Log> log_;
  std::map<std::string, Answer, std::less<>> answers_;
  std::map<uint32_t, std::shared_ptr<host::EventSink>> sinks_;
  uint32_t next_cookie_ = 1;
};

}  // namespace corvane::addin::testing
