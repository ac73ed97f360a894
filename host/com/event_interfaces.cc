#include "host/com/event_interfaces.h"

#include "host/ascii.h"

namespace corvane::host::com {
namespace {

// {000C030E-0000-0000-C000-000000000046}
constexpr IID kCommandBarButtonIid = {
    0x000C030E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000C0351-0000-0000-C000-000000000046}
constexpr IID kCommandBarButtonEventsIid = {
    0x000C0351, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr EventParameter kClickParameters[] = {
    {"Ctrl", VT_DISPATCH, false},
    {"CancelDefault", VT_BOOL, true},
};
constexpr EventMember kCommandBarButtonEvents[] = {
    {"Click", 1, kClickParameters},
};
constexpr EventInterface kCommandBarButton = {"CommandBarButton", "_CommandBarButtonEvents",
                                              kCommandBarButtonIid, kCommandBarButtonEventsIid,
                                              kCommandBarButtonEvents};

}  // namespace

const EventMember* EventInterface::EventNamed(std::string_view name) const {
  for (const EventMember& event : events)
    if (SameTextIgnoringCase(event.name, name)) return &event;
  return nullptr;
}

const EventMember* EventInterface::EventWithId(DISPID id) const {
  for (const EventMember& event : events)
    if (event.id == id) return &event;
  return nullptr;
}

const EventInterface& CommandBarButtonEvents() {
  return kCommandBarButton;
}

const EventInterface* EventInterfaceOfType(std::string_view type_name) {
  return SameTextIgnoringCase(type_name, kCommandBarButton.type_name) ? &kCommandBarButton
                                                                      : nullptr;
}

const EventInterface* EventInterfaceNamed(std::string_view events_name) {
  return SameTextIgnoringCase(events_name, kCommandBarButton.events_name) ? &kCommandBarButton
                                                                          : nullptr;
}

}  // namespace corvane::host::com
