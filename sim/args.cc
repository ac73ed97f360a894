#include "sim/args.h"

#include "host/automation_error.h"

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

}  // namespace corvane::sim
