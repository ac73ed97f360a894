#include "host/object_lens.h"

namespace corvane::host {
namespace {

Variant Unwrapped(const Variant& value) {
  if (const Object* object = value.As<Object>())
    if (auto* lensed = dynamic_cast<LensedObject*>(object->get())) return lensed->inner();
  return value;
}

}  // namespace

LensedObject::LensedObject(Object inner, std::shared_ptr<Lens> lens)
    : inner_(std::move(inner)), lens_(std::move(lens)) {}

Object LensedObject::Wrap(Object inner, std::shared_ptr<Lens> lens) {
  if (inner == nullptr) return nullptr;
  return std::make_shared<LensedObject>(std::move(inner), std::move(lens));
}

const std::string& LensedObject::HostTypeName() {
  if (!host_type_name_) host_type_name_ = inner_->TypeName();
  return *host_type_name_;
}

Variant LensedObject::Invoke(std::string_view member, InvokeKind kind,
                             std::span<const Variant> args, std::span<const NamedArgument> named) {
  lens_->BeforeCall(*this, member, kind, args);
  std::vector<Variant> plain_args;
  plain_args.reserve(args.size());
  for (const Variant& arg : args) plain_args.push_back(Unwrapped(arg));
  lens_->PassOn(*this, member, plain_args);
  std::vector<NamedArgument> plain_named;
  plain_named.reserve(named.size());
  for (const NamedArgument& arg : named) plain_named.push_back({arg.name, Unwrapped(arg.value)});
  Variant answer;
  try {
    answer = inner_->Invoke(member, kind, plain_args, plain_named);
  } catch (const AutomationError& failure) {
    lens_->Failed(*this, member, failure);
    throw;
  }
  return lens_->Answer(*this, member, kind, Wrapped(std::move(answer)));
}

std::vector<Variant> LensedObject::Enumerate() {
  lens_->BeforeCall(*this, "_NewEnum", std::nullopt, {});
  std::vector<Variant> items = inner_->Enumerate();
  for (Variant& item : items) item = Wrapped(std::move(item));
  return lens_->Items(*this, std::move(items));
}

std::string LensedObject::TypeName() {
  lens_->BeforeCall(*this, "TypeName", std::nullopt, {});
  return lens_->TypeNameAnswer(*this, inner_->TypeName());
}

uint32_t LensedObject::Advise(std::string_view events, std::shared_ptr<EventSink> sink) {
  lens_->BeforeCall(*this, "Advise", std::nullopt, {});
  return inner_->Advise(events, std::move(sink));
}

void LensedObject::Unadvise(uint32_t cookie) {
  lens_->BeforeCall(*this, "Unadvise", std::nullopt, {});
  inner_->Unadvise(cookie);
}

Variant LensedObject::Wrapped(Variant value) const {
  if (const Object* object = value.As<Object>())
    if (*object != nullptr) return Variant(Wrap(*object, lens_));
  return value;
}

}  // namespace corvane::host
