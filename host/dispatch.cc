#include "host/dispatch.h"

#include "host/vb_errors.h"

namespace corvane::host {
namespace {

Dispatch& Require(const Object& object) {
  if (object == nullptr) throw vb::ObjectVariableNotSet();
  return *object;
}

}  // namespace

uint32_t Dispatch::Advise(std::string_view, std::shared_ptr<EventSink>) {
  throw vb::NoEvents();
}

void Dispatch::Unadvise(uint32_t) {
  throw vb::NotSupported();
}

Variant Get(const Object& object, std::string_view member, std::initializer_list<Variant> args) {
  return Require(object).Invoke(member, InvokeKind::kGet, std::span(args.begin(), args.size()));
}

void Put(const Object& object, std::string_view member, Variant value,
         std::initializer_list<Variant> args) {
  std::vector<Variant> all(args);
  const bool by_reference = value.IsObject();
  all.push_back(std::move(value));
  Require(object).Invoke(member, by_reference ? InvokeKind::kPutRef : InvokeKind::kPut, all);
}

Variant Call(const Object& object, std::string_view member, std::initializer_list<Variant> args) {
  return Require(object).Invoke(member, InvokeKind::kMethodOrGet,
                                std::span(args.begin(), args.size()));
}

void CallForEffect(const Object& object, std::string_view member,
                   std::initializer_list<Variant> args) {
  Require(object).Invoke(member, InvokeKind::kMethod, std::span(args.begin(), args.size()));
}

std::vector<Variant> Items(const Object& object) {
  return Require(object).Enumerate();
}

}  // namespace corvane::host
