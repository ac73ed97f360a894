#include "served_application.h"

#include "host/automation_error.h"
#include "host/excel.h"
#include "reduce/failure.h"
#include "sim/text.h"

namespace corvane::testing::server {
namespace {

bool IsPut(host::InvokeKind kind) {
  return kind == host::InvokeKind::kPut || kind == host::InvokeKind::kPutRef;
}

const host::Variant& NewValue(std::span<const host::Variant> args) {
  if (args.empty())
    throw host::AutomationError::FromHresult(host::kDispEBadParamCount,
                                             "Invalid number of parameters.");
  return args.back();
}

}  // namespace

ServedApplication::ServedApplication(sim::Excel& excel, std::function<void()> on_quit)
    : excel_(excel), application_(excel.Application()), on_quit_(std::move(on_quit)) {}

host::Variant ServedApplication::Invoke(std::string_view member, host::InvokeKind kind,
                                        std::span<const host::Variant> args,
                                        std::span<const host::NamedArgument> named) {
  // An Excel that was told to quit answers nothing more.
  if (quit_)
    throw host::AutomationError::FromHresult(
        0x80010108, "The object invoked has disconnected from its clients.");
  if (sim::EqualsIgnoreCase(member, "Visible")) {
    if (!IsPut(kind)) return visible_;
    visible_ = NewValue(args).ToBool();
    return {};
  }
  if (sim::EqualsIgnoreCase(member, "AutomationSecurity")) {
    if (!IsPut(kind)) return automation_security_;
    const int32_t value = NewValue(args).ToLong();
    if (value < 1 || value > 3)
      throw host::AutomationError(1004, "Application-defined or object-defined error");
    automation_security_ = value;
    return {};
  }
  if (sim::EqualsIgnoreCase(member, "Quit") && kind == host::InvokeKind::kMethod) {
    // Told to quit, Excel quits, whatever closing its workbooks meets.
    quit_ = true;
    on_quit_();
    for (const std::string& name : excel_.OpenWorkbookNames())
      reduce::Skipping([&] { host::Workbook(excel_.Workbook(name)).CloseWithoutSaving(); });
    return {};
  }
  return application_->Invoke(member, kind, args, named);
}

std::vector<host::Variant> ServedApplication::Enumerate() {
  return application_->Enumerate();
}

std::string ServedApplication::TypeName() {
  return application_->TypeName();
}

}  // namespace corvane::testing::server
