#include "cli/sample_command.h"

#include <filesystem>
#include <ostream>

#include "cli/sample_workbook.h"
#include "sim/workbook_file.h"

namespace corvane::cli {

void WriteSampleWorkbook(const std::string& path, std::ostream& out) {
  const std::string file_name = std::filesystem::absolute(path).lexically_normal().string();
  sim::WriteWorkbookFile(
      sim::ParseWorkbookJson(SampleWorkbookJson(), sim::LimitsForFileName(file_name)), file_name);
  out << "Wrote a bloated sample workbook to " << path << " ("
      << std::filesystem::file_size(file_name) << " bytes)\n";
}

}  // namespace corvane::cli
