// The base of every substitute Excel object: dispatch by member name through a member table,
// argument checking as Excel's dispatch does it, and the instruments on every call.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "sim/args.h"
#include "sim/excel_errors.h"
#include "sim/instruments.h"
#include "sim/member_table.h"

namespace corvane::sim {

// Common behaviour; each class supplies its member table through InvokeTable and its type name.
class SimObject : public host::Dispatch, public std::enable_shared_from_this<SimObject> {
 public:
  explicit SimObject(std::shared_ptr<Instruments> instruments)
      : instruments_(std::move(instruments)) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) final;
  std::vector<host::Variant> Enumerate() final;
  std::string TypeName() final;
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) final;
  void Unadvise(uint32_t cookie) final;

  const std::shared_ptr<Instruments>& instruments() const { return instruments_; }
  // A call one sim object makes on another on the client's behalf: not counted, no faults.
  host::Variant InvokeWithin(std::string_view member, host::InvokeKind kind,
                             std::span<const host::Variant> args) {
    if (!Alive()) ThrowDisconnected();
    return InvokeTable(member, kind, args);
  }

 protected:
  virtual host::Variant InvokeTable(std::string_view member, host::InvokeKind kind,
                                    std::span<const host::Variant> args) = 0;
  virtual std::string ClassName() const = 0;
  // Collections list their items; others fail with 438.
  virtual std::vector<host::Variant> Items();
  // Objects that raise the named events subscribe the sink; others fail with 459.
  virtual uint32_t Subscribe(std::string_view events, std::shared_ptr<host::EventSink> sink);
  virtual void Unsubscribe(uint32_t cookie);
  // An object whose Excel counterpart is gone (a deleted sheet, a closed workbook) answers
  // nothing; the default is alive.
  virtual bool Alive() const { return true; }

  template <typename T>
  std::shared_ptr<T> Self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  void Enter(std::string_view member);
  std::shared_ptr<Instruments> instruments_;
};

// Calls one member of a table: argument count and kind checks, then the handler.
template <typename T>
host::Variant InvokeMember(T& self, const MemberTable<T>& table, std::string_view name,
                           host::InvokeKind kind, std::span<const host::Variant> args) {
  const auto* member = table.Find(name);
  if (member == nullptr)
    throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
  const bool put = kind == host::InvokeKind::kPut || kind == host::InvokeKind::kPutRef;
  if (put) {
    if (!member->put || args.empty())
      throw host::AutomationError::FromHresult(host::kDispEMemberNotFound, "Member not found.");
    auto index_args = args.first(args.size() - 1);
    if (index_args.size() > member->max_args)
      throw host::AutomationError::FromHresult(host::kDispEBadParamCount,
                                               "Invalid number of parameters.");
    member->put(self, Args(index_args), args.back());
    return host::Variant();
  }
  if (member->item_on_args && !args.empty()) {
    // One call for the client, as through Excel's dispatch: the Item is not counted again.
    host::Object collection = member->get(self, Args({})).ToObject();
    return std::static_pointer_cast<SimObject>(collection)
        ->InvokeWithin("Item", host::InvokeKind::kGet, args);
  }
  if (args.size() > member->max_args)
    throw host::AutomationError::FromHresult(host::kDispEBadParamCount,
                                             "Invalid number of parameters.");
  Args checked(args);
  for (std::size_t i = 0; i < member->min_args; ++i)
    if (!checked.Has(i))
      throw host::AutomationError::FromHresult(host::kDispEParamNotFound, "Parameter not found.");
  return member->get(self, checked);
}

// The usual shape: a class T derived from SimObjectOf<T> with a static Members() table.
template <typename T>
class SimObjectOf : public SimObject {
 public:
  using SimObject::SimObject;

 protected:
  host::Variant InvokeTable(std::string_view member, host::InvokeKind kind,
                            std::span<const host::Variant> args) override {
    return InvokeMember(static_cast<T&>(*this), T::Members(), member, kind, args);
  }
};

}  // namespace corvane::sim
