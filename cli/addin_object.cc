#include "cli/addin_object.h"

#include <strings.h>

#include "host/automation_error.h"
#include "host/vb_errors.h"

namespace corvane::cli {

host::Variant AddInObject::Invoke(std::string_view member, host::InvokeKind kind,
                                  std::span<const host::Variant> args,
                                  std::span<const host::NamedArgument> named) {
  const std::string name(member);
  if (strcasecmp(name.c_str(), "ProgId") == 0 && kind == host::InvokeKind::kGet && args.empty() &&
      named.empty())
    return prog_id_;
  throw host::AutomationError::FromHresult(host::kDispEUnknownName, "Unknown name.");
}

std::vector<host::Variant> AddInObject::Enumerate() {
  throw host::vb::NotSupported();
}

}  // namespace corvane::cli
