#include "bench/sim_workbook.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "sim/workbook_file.h"

namespace corvane::bench {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "Bloated.xls";

std::string MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "corvane-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

SimWorkbook::SimWorkbook(Family family, int32_t size)
    : folder_(MakeFolder()), text_(sim::WorkbookJson(MakeWorkbook(family, size))) {}

SimWorkbook::~SimWorkbook() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::unique_ptr<sim::Excel> SimWorkbook::OpenFresh() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
    fs::remove_all(entry.path());
  // Host file names: the folder, a backslash and the name.
  const std::string file_name = folder_ + "\\" + kFileName;
  sim::WriteFileAtomically(file_name, text_);
  auto excel = std::make_unique<sim::Excel>();
  excel->OpenWorkbook(file_name);
  return excel;
}

}  // namespace corvane::bench
