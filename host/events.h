// Events raised by host objects (COM: connection points), and a subscription that ends itself.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "host/variant.h"

namespace corvane::host {

// Receives the events of one source. By-reference arguments (a CommandBarButton Click's
// CancelDefault) may be changed in place and travel back to the source.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void Raise(std::string_view event, std::span<Variant> args) = 0;
};

// A live subscription: unsubscribes when it is destroyed or reset. Move-only.
class EventSubscription {
 public:
  EventSubscription() = default;
  EventSubscription(Object source, uint32_t cookie) : source_(std::move(source)), cookie_(cookie) {}
  EventSubscription(EventSubscription&& other) noexcept { *this = std::move(other); }
  EventSubscription& operator=(EventSubscription&& other) noexcept;
  ~EventSubscription() { Reset(); }

  // Unsubscribes now; failures of the host are ignored, as an ended subscription is all the
  // caller wants.
  void Reset() noexcept;
  bool active() const { return source_ != nullptr; }

 private:
  Object source_;
  uint32_t cookie_ = 0;
};

// Subscribes sink to source's event interface of that name ("_CommandBarButtonEvents").
EventSubscription Subscribe(const Object& source, std::string_view events,
                            std::shared_ptr<EventSink> sink);

}  // namespace corvane::host
