// The substitute Excel's collections: For Each over their items, Count, and Item by index or
// name.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"
#include "host/vb_errors.h"
#include "sim/args.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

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

}  // namespace corvane::sim
