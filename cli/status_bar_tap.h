// The host's application object as the add-in sees it, with every StatusBar write reported.
#pragma once

#include <functional>

#include "host/dispatch.h"

namespace corvane::cli {

// Forwards every call to the application unchanged; after each successful StatusBar put the
// listener gets the value written (a text, or False when the bar is handed back to Excel).
// Only the application carries the status bar, so only it needs the tap.
class StatusBarTap : public host::Dispatch {
 public:
  using Listener = std::function<void(const host::Variant& value)>;

  StatusBarTap(host::Object application, Listener listener);

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override;
  uint32_t Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) override;
  void Unadvise(uint32_t cookie) override;

 private:
  host::Object application_;
  Listener listener_;
};

}  // namespace corvane::cli
