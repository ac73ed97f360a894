// The sink of the menu button's Click event, forwarding it to Connect.
#pragma once

#include <memory>

#include "host/events.h"

namespace corvane::addin {

class Connect;

// Holds Connect weakly: the button keeps its sinks alive, and a button that outlives its
// Connect must not keep it alive or call into it.
class MenuButtonSink : public host::EventSink {
 public:
  explicit MenuButtonSink(std::weak_ptr<Connect> connect) : connect_(std::move(connect)) {}

  // Click(Ctrl, CancelDefault): args[0] is the button, args[1] the by-reference Boolean.
  // Other events of the button interface are not handled.
  void Raise(std::string_view event, std::span<host::Variant> args) override;

 private:
  std::weak_ptr<Connect> connect_;
};

}  // namespace corvane::addin
