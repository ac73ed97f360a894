// The substitute Excel's Application as a local server presents it: what a running Excel
// process has and an Excel in a test's memory does not need.
#pragma once

#include <functional>

#include "host/dispatch.h"
#include "sim/sim.h"

namespace corvane::test_server {

// Forwards every call to the sim's Application, adding Visible (kept, invisible at start as an
// Excel started for automation is), AutomationSecurity (1 to 3, as msoAutomationSecurity) and
// Quit, which closes every workbook without saving (alerts off or not: nobody can answer) and
// then calls on_quit so the process ends. Workbooks.Open meets a workbook's passwords as Excel
// does: a wrong one fails with 1004, a missing one is a prompt (kPasswordPromptError).
class ServedApplication : public host::Dispatch {
 public:
  ServedApplication(sim::Excel& excel, std::function<void()> on_quit);

  host::Variant Invoke(std::string_view member, host::InvokeKind kind,
                       std::span<const host::Variant> args,
                       std::span<const host::NamedArgument> named = {}) override;
  std::vector<host::Variant> Enumerate() override;
  std::string TypeName() override;

  bool visible() const { return visible_; }
  int32_t automation_security() const { return automation_security_; }

 private:
  sim::Excel& excel_;
  host::Object application_;
  std::function<void()> on_quit_;
  bool visible_ = false;
  int32_t automation_security_ = 1;  // msoAutomationSecurityLow, Excel's value when automated
  bool quit_ = false;
};

}  // namespace corvane::test_server
