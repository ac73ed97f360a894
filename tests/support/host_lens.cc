#include "tests/support/host_lens.h"

namespace corvane::test_support {
namespace {

host::Variant Unwrapped(const host::Variant& value) {
  if (const host::Object* object = value.As<host::Object>())
    if (auto* lensed = dynamic_cast<LensedObject*>(object->get())) return lensed->inner();
  return value;
}

}  // namespace

LensedObject::LensedObject(host::Object inner, std::shared_ptr<Lens> lens)
    : inner_(std::move(inner)), lens_(std::move(lens)) {}

host::Object LensedObject::Wrap(host::Object inner, std::shared_ptr<Lens> lens) {
  if (inner == nullptr) return nullptr;
  return std::make_shared<LensedObject>(std::move(inner), std::move(lens));
}

const std::string& LensedObject::HostTypeName() {
  if (!host_type_name_) host_type_name_ = inner_->TypeName();
  return *host_type_name_;
}

host::Variant LensedObject::Invoke(std::string_view member, host::InvokeKind kind,
                                   std::span<const host::Variant> args,
                                   std::span<const host::NamedArgument> named) {
  lens_->BeforeCall(*this, member, kind, args);
  std::vector<host::Variant> plain_args;
  plain_args.reserve(args.size());
  for (const host::Variant& arg : args) plain_args.push_back(Unwrapped(arg));
  lens_->PassOn(*this, member, plain_args);
  std::vector<host::NamedArgument> plain_named;
  plain_named.reserve(named.size());
  for (const host::NamedArgument& arg : named)
    plain_named.push_back({arg.name, Unwrapped(arg.value)});
  host::Variant answer = inner_->Invoke(member, kind, plain_args, plain_named);
  return lens_->Answer(*this, member, kind, Wrapped(std::move(answer)));
}

std::vector<host::Variant> LensedObject::Enumerate() {
  lens_->BeforeCall(*this, "_NewEnum", std::nullopt, {});
  std::vector<host::Variant> items = inner_->Enumerate();
  for (host::Variant& item : items) item = Wrapped(std::move(item));
  return lens_->Items(*this, std::move(items));
}

std::string LensedObject::TypeName() {
  lens_->BeforeCall(*this, "TypeName", std::nullopt, {});
  return lens_->TypeNameAnswer(*this, inner_->TypeName());
}

uint32_t LensedObject::Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) {
  lens_->BeforeCall(*this, "Advise", std::nullopt, {});
  return inner_->Advise(events, std::move(sink));
}

void LensedObject::Unadvise(uint32_t cookie) {
  lens_->BeforeCall(*this, "Unadvise", std::nullopt, {});
  inner_->Unadvise(cookie);
}

host::Variant LensedObject::Wrapped(host::Variant value) const {
  if (const host::Object* object = value.As<host::Object>())
    if (*object != nullptr) return host::Variant(Wrap(*object, lens_));
  return value;
}

}  // namespace corvane::test_support
