#include "addin/menu_button_sink.h"

#include "addin/connect.h"

namespace corvane::addin {

void MenuButtonSink::Raise(std::string_view event, std::span<host::Variant> args) {
  if (event != "Click") return;
  std::shared_ptr<Connect> connect = connect_.lock();
  if (connect == nullptr) return;
  try {
    host::Object ctrl = args.size() > 0 && args[0].IsObject() ? args[0].ToObject() : nullptr;
    bool cancel_default = args.size() > 1 && args[1].ToBool();
    const bool cancel_default_in = cancel_default;
    connect->mcbMenuButton_Click(ctrl, cancel_default);
    // Written back only when the handler changed it, so the source sees its own value as is.
    if (args.size() > 1 && cancel_default != cancel_default_in) args[1] = cancel_default;
  } catch (...) {
    // A CancelDefault that is no Boolean: the click is not ours to interpret, and no
    // exception may travel back into the host's event source.
  }
}

}  // namespace corvane::addin
