#include "host/facade.h"

#include "host/automation_error.h"

namespace corvane::host {

std::string Facade::TypeName() const {
  if (object_ == nullptr) return "Nothing";
  return object_->TypeName();
}

}  // namespace corvane::host
