// The host event interfaces Corvane subscribes to, by the public facts of their hosts.
#pragma once

#include <oaidl.h>

#include <span>
#include <string_view>

namespace corvane::host::com {

struct EventParameter {
  const char* name;
  VARTYPE type;
  bool by_reference;
};

struct EventMember {
  const char* name;
  DISPID id;
  std::span<const EventParameter> parameters;
};

// An object type that raises events: its own interface, its event (source) interface by
// name and identifier, and the events in it.
struct EventInterface {
  const char* type_name;
  const char* events_name;
  IID object_iid;
  IID events_iid;
  std::span<const EventMember> events;

  const EventMember* EventNamed(std::string_view name) const;
  const EventMember* EventWithId(DISPID id) const;
};

// Office's CommandBarButton (_CommandBarButton) and its _CommandBarButtonEvents:
// Click(Ctrl As CommandBarButton, CancelDefault As Boolean by reference), dispatch id 1.
const EventInterface& CommandBarButtonEvents();

// The event interface of objects of this automation type name; nullptr when it has none.
const EventInterface* EventInterfaceOfType(std::string_view type_name);
// The event interface of this name ("_CommandBarButtonEvents"); nullptr when it is not one
// Corvane knows.
const EventInterface* EventInterfaceNamed(std::string_view events_name);

}  // namespace corvane::host::com
