#include "reduce/run.h"

#include <algorithm>
#include <cctype>

#include "host/automation_error.h"

namespace corvane::reduce {

std::vector<std::string> Run::OpenedWorkbookNames() const {
  std::vector<std::string> names;
  if (!rebuiltName.empty()) names.push_back(rebuiltName);
  if (sourceOpened && rebuiltName != wbName) names.push_back(wbName);
  return names;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder + "\\" + name;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

namespace {

template <typename Service>
Service& Require(Service* service) {
  if (service == nullptr)
    throw host::AutomationError(host::kErrObjectVariableNotSet,
                                "Object variable or With block variable not set");
  return *service;
}

}  // namespace

platform::FileSystem& Files(const RunContext& context) {
  return Require(context.services.files);
}

platform::MessageBox& Messages(const RunContext& context) {
  return Require(context.services.messages);
}

}  // namespace corvane::reduce
