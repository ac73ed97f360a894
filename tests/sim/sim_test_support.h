// Small helpers of the sim tests: a scratch folder and workbook texts built in code.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/excel.h"
#include "sim/sim.h"

namespace corvane::sim::testing {

// A fresh, empty folder under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder as the add-in names it (a host folder; "\" + name appended gives a file).
  std::string host_path() const { return path_.string(); }
  std::string HostFile(const std::string& name) const { return host_path() + "\\" + name; }
  std::filesystem::path Native(const std::string& name) const { return path_ / name; }
  void Write(const std::string& name, const std::string& content) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A workbook file text with the given sheets array and names array (JSON fragments).
std::string WorkbookText(const std::string& sheets, const std::string& names = "[]",
                         const std::string& extra = "");

host::Application App(const Excel& excel);

// "NUMBER DESCRIPTION" of the automation error the call throws, "" when it throws none.
std::string ErrorOf(const std::function<void()>& call);

// The names of the workbook's sheets, in order.
std::vector<std::string> SheetNames(const host::Workbook& workbook);

}  // namespace corvane::sim::testing
