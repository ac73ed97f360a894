#include "cli/status_bar_tap.h"

#include "host/ascii.h"

namespace corvane::cli {
namespace {

// Automation member names are matched without regard to case.
bool IsStatusBar(std::string_view member) {
  return host::SameTextIgnoringCase(member, "StatusBar");
}

}  // namespace

StatusBarTap::StatusBarTap(host::Object application, Listener listener)
    : application_(std::move(application)), listener_(std::move(listener)) {}

host::Variant StatusBarTap::Invoke(std::string_view member, host::InvokeKind kind,
                                   std::span<const host::Variant> args,
                                   std::span<const host::NamedArgument> named) {
  host::Variant result = application_->Invoke(member, kind, args, named);
  if (kind == host::InvokeKind::kPut && !args.empty() && IsStatusBar(member))
    listener_(args.back());
  return result;
}

std::vector<host::Variant> StatusBarTap::Enumerate() {
  return application_->Enumerate();
}

std::string StatusBarTap::TypeName() {
  return application_->TypeName();
}

uint32_t StatusBarTap::Advise(std::string_view events, std::shared_ptr<host::EventSink> sink) {
  return application_->Advise(events, std::move(sink));
}

void StatusBarTap::Unadvise(uint32_t cookie) {
  application_->Unadvise(cookie);
}

}  // namespace corvane::cli
