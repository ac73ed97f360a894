// A host object seen through a lens: every object reached from a wrapped root is wrapped as
// well, so that one object can watch or change each call made through it, and its answers. The
// tests watch and bend the host with it; the interrupt guard fails calls with it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/automation_error.h"
#include "host/dispatch.h"

namespace corvane::host {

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
                          std::optional<InvokeKind> /*kind*/, std::span<const Variant> /*args*/) {}
  // Right after BeforeCall of an Invoke, with the arguments as the host will get them (the
  // add-in's objects unwrapped); a lens may change them, standing in for a host that reads
  // them otherwise.
  virtual void PassOn(LensedObject& /*object*/, std::string_view /*member*/,
                      std::vector<Variant>& /*args*/) {}
  virtual Variant Answer(LensedObject& /*object*/, std::string_view /*member*/, InvokeKind /*kind*/,
                         Variant answer) {
    return answer;
  }
  // An Invoke the host failed, with its failure, before it reaches the add-in.
  virtual void Failed(LensedObject& /*object*/, std::string_view /*member*/,
                      const AutomationError& /*failure*/) {}
  virtual std::vector<Variant> Items(LensedObject& /*object*/, std::vector<Variant> items) {
    return items;
  }
  virtual std::string TypeNameAnswer(LensedObject& /*object*/, std::string type_name) {
    return type_name;
  }
};

// One host object behind a lens. Objects the add-in passes back as arguments are unwrapped
// first, since the host only knows its own objects.
class LensedObject : public Dispatch {
 public:
  LensedObject(Object inner, std::shared_ptr<Lens> lens);

  // Nothing stays Nothing.
  static Object Wrap(Object inner, std::shared_ptr<Lens> lens);

  const Object& inner() const { return inner_; }

  // The host's own type name of the object, asked once and outside the lens.
  const std::string& HostTypeName();

  Variant Invoke(std::string_view member, InvokeKind kind, std::span<const Variant> args,
                 std::span<const NamedArgument> named = {}) override;
  std::vector<Variant> Enumerate() override;
  std::string TypeName() override;
  uint32_t Advise(std::string_view events, std::shared_ptr<EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

 private:
  Variant Wrapped(Variant value) const;

  Object inner_;
  std::shared_ptr<Lens> lens_;
  std::optional<std::string> host_type_name_;
};

}  // namespace corvane::host
