#include "tests/support/sim_run.h"

#include "reduce/driver.h"
#include "sim/workbook_file.h"

namespace corvane::test_support {

SimRun::SimRun() = default;

host::Workbook SimRun::Open(const std::string& name, const std::string& json) {
  folder.Write(name, json);
  return host::Workbook(excel.OpenWorkbook(folder.HostFile(name)));
}

reduce::RunOutcome SimRun::Run() {
  platform::Services services;
  services.files = files_override != nullptr ? files_override : &files;
  services.messages = &messages;
  services.settings = &settings;
  services.windows = &windows;
  services.decimal_separator = decimal_separator;
  services.synced = &synced;
  host::Application app = logging ? host::Application(log.Wrap(excel.Application())) : App();
  reduce::RunContext context{app, services, dialog};
  return reduce::Reducefilesize(context);
}

std::vector<std::string> SimRun::StatusTexts() const {
  std::vector<std::string> texts;
  for (const host::Variant& value : excel.StatusBarHistory())
    texts.push_back(value.Type() == host::VarType::kBoolean ? "<" + value.ToText() + ">"
                                                            : value.ToText());
  return texts;
}

std::vector<std::string> SimRun::Messages() const {
  std::vector<std::string> texts;
  for (const platform::ScriptedMessageBox::Shown& shown : messages.transcript())
    texts.push_back(shown.text);
  return texts;
}

sim::WorkbookModel SimRun::FileContent(const std::string& name) const {
  return sim::ReadWorkbookFile(folder.HostFile(name));
}

}  // namespace corvane::test_support
