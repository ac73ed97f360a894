// Base of the typed facades: a value that holds one host object.
#pragma once

#include "host/dispatch.h"

namespace corvane::host {

// Copying a facade copies the handle (one more reference); an empty facade is Nothing.
class Facade {
 public:
  Facade() = default;
  explicit Facade(Object object) : object_(std::move(object)) {}

  const Object& object() const { return object_; }
  bool IsNothing() const { return object_ == nullptr; }
  explicit operator bool() const { return object_ != nullptr; }
  // Drops the reference, as setting a VB variable to Nothing does.
  void Release() { object_.reset(); }
  // The automation type name of the object ("Worksheet", "Chart", "Module", ...).
  std::string TypeName() const;

 protected:
  Object object_;
};

// Items of a collection facade, each wrapped as T.
template <typename T>
std::vector<T> ItemsAs(const Object& collection) {
  std::vector<T> items;
  for (const Variant& item : Items(collection)) items.emplace_back(item.ToObject());
  return items;
}

}  // namespace corvane::host
