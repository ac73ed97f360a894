#include "sim_test_support.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

#include "host/automation_error.h"

#include "host/automation_error.h"

namespace corvane::sim::testing {

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("corvane-sim-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << content;
}

std::string ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WorkbookText(const std::string& sheets, const std::string& names,
                         const std::string& extra) {
  return R"({"format": "corvane-workbook", "version": 1, )" + extra + R"("names": )" + names +
         R"(, "sheets": )" + sheets + "}";
}

host::Application App(const Excel& excel) {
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

}  // namespace corvane::sim::testing
