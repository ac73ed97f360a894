#include "sim_test_support.h"

#include "host/automation_error.h"

namespace corvane::test_support {

host::Application App(const sim::Excel& excel) {
  return host::Application(excel.Application());
}

std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const host::AutomationError& error) {
    return std::to_string(error.Number()) + " " + error.Description();
  }
  return "";
}

std::vector<std::string> SheetNames(const host::Workbook& workbook) {
  std::vector<std::string> names;
  for (const host::Sheet& sheet : workbook.GetSheets().All()) names.push_back(sheet.Name());
  return names;
}

}  // namespace corvane::test_support
