#include "sim/sim_object.h"

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::sim {

void SimObject::Enter(std::string_view member) {
  instruments_->OnCall(member);
  if (!Alive()) ThrowDisconnected();
}

host::Variant SimObject::Invoke(std::string_view member, host::InvokeKind kind,
                                std::span<const host::Variant> args,
                                std::span<const host::NamedArgument> named) {
  Enter(member);
  if (!named.empty())
    throw host::AutomationError::FromHresult(0x80020007, "Does not support named arguments.");
  return InvokeTable(member, kind, args);
}

std::vector<host::Variant> SimObject::Enumerate() {
  Enter("_NewEnum");
  return Items();
}

std::string SimObject::TypeName() {
  instruments_->OnCall("TypeName");
  return ClassName();
}

uint32_t SimObject::Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) {
  Enter("Advise");
  return Subscribe(events, std::move(sink));
}

void SimObject::Unadvise(uint32_t cookie) {
  instruments_->OnCall("Unadvise");
  Unsubscribe(cookie);
}

std::vector<host::Variant> SimObject::Items() {
  throw host::vb::NotSupported();
}

uint32_t SimObject::Subscribe(std::string_view, std::shared_ptr<host::EventSink>) {
  throw host::vb::NoEvents();
}

void SimObject::Unsubscribe(uint32_t) {
  // CONNECT_E_NOCONNECTION: no subscription has this cookie.
  throw host::AutomationError::FromHresult(0x80040200, "Not connected.");
}

}  // namespace corvane::sim
