// The one abstract call into a host object: automation dispatch by member name.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace corvane::host {
class EventSink;
}

namespace corvane::host {

// How a member is invoked, with the values of IDispatch::Invoke's wFlags. kMethodOrGet asks
// for the member's value whether it is a method or a property, as Visual Basic asks for every
// value it uses; kMethod alone is a call made only for its effect, whose result nobody reads.
enum class InvokeKind : uint16_t { kMethod = 1, kGet = 2, kMethodOrGet = 3, kPut = 4, kPutRef = 8 };

struct NamedArgument {
  std::string name;
  Variant value;
};

// A host object as automation sees it. Positional arguments are in natural (left to right)
// order; an omitted optional argument is Variant::Missing(). Every failure is thrown as
// AutomationError; for kPut and kPutRef the new value is the last positional argument. A
// member the object lacks fails as Excel's dispatch does for an unknown
// name (DISP_E_UNKNOWNNAME, "Unknown name.").
class Dispatch {
 public:
  virtual ~Dispatch() = default;

  virtual Variant Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> args,
                         std::span<const NamedArgument> named = {}) = 0;

  // The items of a collection, as For Each sees them through _NewEnum, taken at once.
  virtual std::vector<Variant> Enumerate() = 0;

  // The object's automation type name, as Visual Basic's TypeName reports it ("Worksheet").
  virtual std::string TypeName() = 0;

  // Subscribes sink to the object's event interface of that name (COM: the connection point
  // of that interface, IConnectionPoint::Advise) and returns the cookie; Unadvise ends it.
  // An object without those events fails with 459, as a WithEvents assignment does.
  virtual uint32_t Advise(std::string_view events, std::shared_ptr<EventSink> sink);
  virtual void Unadvise(uint32_t cookie);
};

// Conveniences over Invoke for the facades: args are given as a braced list.
// A property read (kGet).
Variant Get(const Object& object, std::string_view member,
            std::initializer_list<Variant> args = {});
void Put(const Object& object, std::string_view member, Variant value,
         std::initializer_list<Variant> args = {});
// A call whose result is used (kMethodOrGet).
Variant Call(const Object& object, std::string_view member,
             std::initializer_list<Variant> args = {});
// A call made only for its effect (kMethod), as a Visual Basic statement makes it.
void CallForEffect(const Object& object, std::string_view member,
                   std::initializer_list<Variant> args = {});
std::vector<Variant> Items(const Object& object);

}  // namespace corvane::host
