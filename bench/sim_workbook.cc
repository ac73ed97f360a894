#include "bench/sim_workbook.h"

#include <filesystem>

#include "sim/workbook_file.h"

namespace corvane::bench {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "Bloated.xls";

}  // namespace

SimWorkbook::SimWorkbook(Family family, int32_t size)
    : folder_("corvane-bench"), text_(sim::WorkbookJson(MakeWorkbook(family, size))) {}

std::unique_ptr<sim::Excel> SimWorkbook::OpenFresh() const {
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path()))
    fs::remove_all(entry.path());
  const std::string file_name = folder_.HostFile(kFileName);
  sim::WriteFileAtomically(file_name, text_);
  auto excel = std::make_unique<sim::Excel>();
  excel->OpenWorkbook(file_name);
  return excel;
}

}  // namespace corvane::bench
