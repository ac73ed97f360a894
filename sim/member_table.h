// The members of a substitute Excel class by name, found as Excel's dispatch finds them:
// without regard to case.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/dispatch.h"
#include "sim/args.h"
#include "sim/text.h"

namespace corvane::sim {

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

}  // namespace corvane::sim
