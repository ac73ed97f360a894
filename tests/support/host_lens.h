// A host seen through a lens: every object reached from a wrapped root is wrapped as well, so a
// test can watch each call the add-in makes and change what the host answers.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.h"

namespace corvane::test_support {

class LensedObject;

// What a lens does to the calls that pass through it. The default passes everything on as it
// is. Answers arrive with their objects already wrapped.
class Lens {
 public:
  virtual ~Lens() = default;
  // Before the host sees the call, with the arguments the add-in passed. kind is that of an
  // Invoke; the other calls have none and are named "_NewEnum", "TypeName", "Advise" and
  // "Unadvise". Throwing here fails the call as the host would.
  virtual void BeforeCall(LensedObject& /*object*/, std::string_view /*member*/,
                          std::optional<host::InvokeKind> /*kind*/,
                          std::span<const host::Variant> /*args*/) {}
  // Right after BeforeCall of an Invoke, with the arguments as the host will get them (the
  // add-in's objects unwrapped); a lens may change them, standing in for a host that reads
  // them otherwise.
  virtual void PassOn(LensedObject& /*object*/, std::string_view /*member*/,
                      std::vector<host::Variant>& /*args*/) {}
  virtual host::Variant Answer(LensedObject& /*object*/, std::string_view /*member*/,
                               host::InvokeKind /*kind*/, host::Variant answer) {
    return answer;
  }
  virtual std::vector<host::Variant> Items(LensedObject& /*object*/,
                                           std::vector<host::Variant> items) {
    return items;
  }
  virtual std::string TypeNameAnswer(LensedObject& /*object*/, std::string type_name) {
    return type_name;
  }
};

// One host object behind a lens. Objects the add-in passes back as arguments are unwrapped
// first, since the host only knows its own objects.
class LensedObject : public host::Dispatch {
 public:
  LensedObject(host::Object inner, std::shared_ptr<Lens> lens);

  // Nothing stays Nothing.
  static host::Object Wrap(host::Object inner, std::shared_ptr<Lens> lens);

  const host::Object& inner() const { return inner_; }

  // The host's own type name of the object, asked once and outside the lens.
  const std::string& HostTypeName();

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override;
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

 private:
  host::Variant Wrapped(host::Variant value) const;

  host::Object inner_;
  std::shared_ptr<Lens> lens_;
  std::optional<std::string> host_type_name_;
};

// A lens that writes down the member of every call, in order.
class CallRecorder : public Lens {
 public:
  void BeforeCall(LensedObject&, std::string_view member, std::optional<host::InvokeKind>,
                  std::span<const host::Variant>) override {
    members_.emplace_back(member);
  }
  const std::vector<std::string>& members() const { return members_; }
  void Clear() { members_.clear(); }

 private:
  std::vector<std::string> members_;
};

}  // namespace corvane::test_support
