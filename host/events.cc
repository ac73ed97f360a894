#include "host/events.h"

#include "host/dispatch.h"
#include "host/vb_errors.h"

namespace corvane::host {

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
  if (this != &other) {
    Reset();
    source_ = std::move(other.source_);
    cookie_ = other.cookie_;
    other.source_.reset();
  }
  return *this;
}

void EventSubscription::Reset() noexcept {
  if (source_ == nullptr) return;
  Object source = std::move(source_);
  source_.reset();
  try {
    source->Unadvise(cookie_);
  } catch (...) {
  }
}

EventSubscription Subscribe(const Object& source, std::string_view events,
                            std::shared_ptr<EventSink> sink) {
  if (source == nullptr) throw vb::ObjectVariableNotSet();
  uint32_t cookie = source->Advise(events, std::move(sink));
  return EventSubscription(source, cookie);
}

}  // namespace corvane::host
