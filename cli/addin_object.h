// The object Office hands an add-in at connection to describe it (AddInInst).
#pragma once

#include <string>

#include "host/dispatch.h"

namespace corvane::cli {

// The command line's own stand-in for Office's COMAddIn object: the add-in reads only its
// ProgId, which is all this one answers.
class AddInObject : public host::Dispatch {
 public:
  explicit AddInObject(std::string prog_id) : prog_id_(std::move(prog_id)) {}

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override { return "COMAddIn"; }

 private:
  std::string prog_id_;
};

}  // namespace corvane::cli
