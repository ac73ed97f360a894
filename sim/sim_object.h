// The base of every substitute Excel object: dispatch by member name through a member table,
// argument checking as Excel's dispatch does it, and the instruments on every call.
#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "host/vb_errors.h"
#include "sim/instruments.h"
#include "sim/text.h"

namespace corvane::sim {

// The positional arguments of one call, checked and converted on request. Conversions follow
// the coercion of Excel's dispatch (any numeric type for a number, True for a Boolean, text
// that reads as a number); what cannot be converted fails with 13 "Type mismatch".
class Args {
 public:
  explicit Args(std::span<const host::Variant> values) : values_(values) {}

  std::size_t size() const { return values_.size(); }
  // Given and not left out.
  bool Has(std::size_t index) const;
  const host::Variant& At(std::size_t index) const;  // Missing when beyond the end

  std::string Text(std::size_t index) const;
  int32_t Long(std::size_t index) const;
  double Number(std::size_t index) const;
  bool Bool(std::size_t index) const;
  // An object argument; Nothing is an object too.
  host::Object Object(std::size_t index) const;
  template <typename T>
  std::shared_ptr<T> ObjectOf(std::size_t index) const {
    auto object = std::dynamic_pointer_cast<T>(Object(index));
    if (object == nullptr) throw host::vb::TypeMismatch();
    return object;
  }

 private:
  const host::Variant& Required(std::size_t index) const;
  std::span<const host::Variant> values_;
};

// The new value of a property put, converted with the same coercions as an argument.
inline Args PutValue(const host::Variant& value) {
  return Args(std::span(&value, 1));
}

inline host::Variant ObjectValue(host::Object object) {
  return host::Variant(std::move(object));
}

[[noreturn]] void ThrowExcelError(std::string description);  // 1004
[[noreturn]] void ThrowDisconnected();

class SimObject;

// The members of one class: properties (get, and put where writable) and methods, each with
// the number of positional arguments it takes.
template <typename T>
class MemberTable {
 public:
  using Getter = std::function<host::Variant(T&, const Args&)>;
  using Setter = std::function<void(T&, const Args&, const host::Variant&)>;

  struct Member {
    std::string name;
    Getter get;
    Setter put;
    std::size_t min_args = 0;
    std::size_t max_args = 0;
    // A parameterless collection property given arguments passes them to the collection's
    // Item, as Excel's dispatch does for CommandBars("Tools") or Sheets(1).
    bool item_on_args = false;
  };

  MemberTable& Property(std::string name, Getter get, Setter put = nullptr,
                        std::size_t min_args = 0, std::size_t max_args = 0) {
    Add({std::move(name), std::move(get), std::move(put), min_args, max_args, false});
    return *this;
  }
  // A read-write Boolean property kept in a field.
  MemberTable& Flag(std::string name, bool T::*field) {
    return Property(
        std::move(name), [field](T& self, const Args&) -> host::Variant { return self.*field; },
        [field](T& self, const Args&, const host::Variant& value) {
          self.*field = PutValue(value).Bool(0);
        });
  }
  MemberTable& Collection(std::string name, Getter get) {
    Add({std::move(name), std::move(get), nullptr, 0, 0, true});
    return *this;
  }
  MemberTable& Method(std::string name, Getter call, std::size_t min_args = 0,
                      std::size_t max_args = 0) {
    Add({std::move(name), std::move(call), nullptr, min_args, max_args, false});
    return *this;
  }

  const Member* Find(std::string_view name) const {
    auto it = members_.find(name);
    return it == members_.end() ? nullptr : &it->second;
  }

 private:
  void Add(Member member) {
    std::string key = member.name;
    members_.emplace(std::move(key), std::move(member));
  }
  std::unordered_map<std::string, Member, CaseInsensitiveHash, CaseInsensitiveEqual> members_;
};

// Calls one member of a table: argument count and kind checks, then the handler.
template <typename T>
host::Variant InvokeMember(T& self, const MemberTable<T>& table, std::string_view name,
                           host::InvokeKind kind, std::span<const host::Variant> args);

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

// A collection: a class T derived from SimCollectionOf<T> whose public List() gives its items
// in order (any range of shared pointers to sim objects). For Each walks that list; the
// table adds Count and Item with AddCountAndItem.
template <typename T>
class SimCollectionOf : public SimObjectOf<T> {
 public:
  using SimObjectOf<T>::SimObjectOf;

 protected:
  std::vector<host::Variant> Items() override {
    std::vector<host::Variant> items;
    for (const auto& item : static_cast<T&>(*this).List()) items.push_back(ObjectValue(item));
    return items;
  }
};

// The item at a 1-based index of a list, or the collection's failure for an index it does not
// hold.
template <typename List>
host::Variant ItemAt(const List& items, int32_t index, const host::AutomationError& not_held) {
  if (index < 1 || index > static_cast<int32_t>(std::size(items))) throw not_held;
  return ObjectValue(*std::next(std::begin(items), index - 1));
}

// The item of a name in a collection T, nullptr when there is none.
template <typename T>
using FindByName = std::function<host::Object(T&, const std::string&)>;

template <typename T>
void AddCount(MemberTable<T>& table) {
  table.Property("Count", [](T& self, const Args&) -> host::Variant {
    return static_cast<int32_t>(std::size(self.List()));
  });
}

// Count, and Item(Index) by 1-based index or, given by_name, by name too. What Item does not
// hold fails with not_held: 9 "Subscript out of range" unless the collection fails otherwise.
template <typename T>
void AddCountAndItem(MemberTable<T>& table, std::type_identity_t<FindByName<T>> by_name = nullptr,
                     host::AutomationError not_held = host::vb::SubscriptOutOfRange()) {
  AddCount(table);
  table.Property(
      "Item",
      [by_name = std::move(by_name), not_held = std::move(not_held)](
          T& self, const Args& args) -> host::Variant {
        if (by_name && args.At(0).Type() == host::VarType::kText) {
          host::Object item = by_name(self, args.Text(0));
          if (item == nullptr) throw not_held;
          return ObjectValue(std::move(item));
        }
        const int32_t index = args.Long(0);
        return ItemAt(self.List(), index, not_held);
      },
      nullptr, 1, 1);
}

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

}  // namespace corvane::sim
