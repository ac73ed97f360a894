// The memory of the substitute Excel holding one benchmark workbook, and the peak of a run
// reducing it. Each measurement runs in a process of its own (this program started again), so
// no size inherits the heap of another or of the workbook's making.
//
//   memory_probe --header              the header of the table the rows below make
//   memory_probe FAMILY SIZE           one row: sheets, names, components, formatted_rows, cells
//   memory_probe claimed_range SHEETS  a small file whose every sheet claims the whole ".xls"
//                                      grid as formatted; its items are the formatted rows
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/run_harness.h"
#include "bench/workbooks.h"
#include "platform/native_path.h"
#include "platform/posix/posix_file_system.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace corvane::bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kClaimedRange = "claimed_range";

bool IsWorkbookName(const std::string& text) {
  return text == kClaimedRange || FamilyNamed(text);
}

std::string WorkbookText(const std::string& workbook, int32_t size) {
  if (workbook == kClaimedRange) return ClaimedRangeText(size);
  if (const std::optional<Family> family = FamilyNamed(workbook))
    return sim::WorkbookJson(MakeWorkbook(*family, size));
  return "";
}

// What "bytes per item" divides by: the formatted rows a claimed range stands for.
int64_t ItemsOf(const std::string& workbook, int32_t size) {
  return workbook == kClaimedRange ? int64_t{size} * kGridRowsXls : size;
}

// Resident memory now, in bytes.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0;
  int64_t resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// The most memory this process has held resident, in bytes.
int64_t PeakBytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

std::string Megabytes(int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// The child: opens the file in a new Excel, then reduces it, measuring after each.
int Measure(const std::string& file_name, const std::string& workbook, int32_t size) {
  const int64_t before = ResidentBytes();
  sim::Excel excel;
  excel.OpenWorkbook(file_name);
  // The file's parsed text is freed by now; without the trim the allocator keeps its pages
  // and they would count as what the workbook holds.
  ::malloc_trim(0);
  const int64_t holding = ResidentBytes() - before;
  const int64_t open_peak = PeakBytes();

  platform::PosixFileSystem files;
  const RunResult result = ReduceActiveWorkbook(host::Application(excel.Application()), files);
  const int64_t run_peak = PeakBytes();

  std::error_code ignored;
  const auto file_bytes =
      static_cast<int64_t>(fs::file_size(platform::NativePath(file_name), ignored));
  char per_item[32];
  std::snprintf(per_item, sizeof per_item, "%.0f",
                static_cast<double>(holding) / static_cast<double>(ItemsOf(workbook, size)));
  std::cout << "| " << workbook << " | " << size << " | " << Megabytes(holding) << " | " << per_item
            << " | " << Megabytes(open_peak) << " | " << Megabytes(run_peak) << " | "
            << (result.finished ? Megabytes(file_bytes) : "run failed: " + result.last_message)
            << " |" << std::endl;
  return result.finished ? 0 : 1;
}

// The parent: writes the workbook, measures it in a child, removes the file.
int Probe(const char* self, const std::string& workbook, int32_t size) {
  const test_support::TempFolder folder("corvane-memory");
  const std::string file_name = folder.HostFile("Bloated.xls");
  sim::WriteFileAtomically(file_name, WorkbookText(workbook, size));
  std::cerr << "memory_probe: " << workbook << " " << size << ": "
            << Megabytes(static_cast<int64_t>(fs::file_size(platform::NativePath(file_name))))
            << " file\n";

  const std::string size_text = std::to_string(size);
  char* argv[] = {const_cast<char*>(self),
                  const_cast<char*>("--measure"),
                  const_cast<char*>(file_name.c_str()),
                  const_cast<char*>(workbook.c_str()),
                  const_cast<char*>(size_text.c_str()),
                  nullptr};
  pid_t child = 0;
  int status = 1;
  if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0 ||
      ::waitpid(child, &status, 0) != child) {
    std::perror("memory_probe");
    status = 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int Usage() {
  std::cerr << "usage: memory_probe --header | memory_probe FAMILY SIZE\n"
               "FAMILY: sheets, names, components, formatted_rows, cells or claimed_range\n";
  return 2;
}

}  // namespace
}  // namespace corvane::bench

int main(int argc, char** argv) {
  using namespace corvane::bench;
  if (argc == 2 && std::strcmp(argv[1], "--header") == 0) {
    std::cout << "| workbook | size | sim holds | bytes per item | peak while opening | "
                 "peak of the run | file after the run |\n"
                 "|---|---:|---:|---:|---:|---:|---:|\n";
    return 0;
  }
  const bool measure = argc == 5 && std::strcmp(argv[1], "--measure") == 0;
  if (!measure && argc != 3) return Usage();
  const std::string workbook = argv[measure ? 3 : 1];
  if (!IsWorkbookName(workbook)) return Usage();
  const int32_t size = std::atoi(argv[measure ? 4 : 2]);
  if (size <= 0) return Usage();
  try {
    return measure ? Measure(argv[2], workbook, size) : Probe(argv[0], workbook, size);
  } catch (const std::exception& error) {
    std::cerr << "memory_probe: " << error.what() << "\n";
    return 1;
  }
}
