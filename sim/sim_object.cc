#include "sim/sim_object.h"

#include "host/vb_errors.h"

namespace corvane::sim {
namespace {
const host::Variant& MissingValue() {
  static const host::Variant missing = host::Variant::Missing();
  return missing;
}
}  // namespace

bool Args::Has(std::size_t index) const {
  return index < values_.size() && !values_[index].IsMissing();
}

const host::Variant& Args::At(std::size_t index) const {
  return index < values_.size() ? values_[index] : MissingValue();
}

const host::Variant& Args::Required(std::size_t index) const {
  if (!Has(index))
    throw host::AutomationError::FromHresult(host::kDispEParamNotFound, "Parameter not found.");
  return values_[index];
}

std::string Args::Text(std::size_t index) const {
  const host::Variant& value = Required(index);
  if (value.IsObject() || value.Type() == host::VarType::kError) throw host::vb::TypeMismatch();
  return value.ToText();
}

int32_t Args::Long(std::size_t index) const {
  const host::Variant& value = Required(index);
  if (value.Type() == host::VarType::kNull) throw host::vb::TypeMismatch();
  return value.ToLong();
}

double Args::Number(std::size_t index) const {
  const host::Variant& value = Required(index);
  if (value.Type() == host::VarType::kNull) throw host::vb::TypeMismatch();
  return value.ToDouble();
}

bool Args::Bool(std::size_t index) const {
  const host::Variant& value = Required(index);
  if (value.Type() == host::VarType::kNull || value.IsObject()) throw host::vb::TypeMismatch();
  return value.ToBool();
}

host::Object Args::Object(std::size_t index) const {
  const host::Variant& value = Required(index);
  if (!value.IsObject()) throw host::vb::TypeMismatch();
  return value.ToObject();
}

void ThrowExcelError(std::string description) {
  throw host::AutomationError(host::kErrApplicationDefined, std::move(description));
}

void ThrowDisconnected() {
  throw host::AutomationError::FromHresult(
      0x80010108, "Automation error: the object invoked has disconnected from its clients.");
}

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
