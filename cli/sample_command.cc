#include "cli/sample_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "cli/sample_workbook.h"
#include "platform/posix/regular_file.h"
#include "sim/ooxml/new_package.h"
#include "sim/workbook_file.h"

namespace corvane::cli {
namespace fs = std::filesystem;
using platform::RegularFileError;

namespace {

// Replaces the regular file that path is, or that the link path is leads to (the link stays),
// through a new file beside it, so a failed write leaves the old file as it was.
void ReplaceRegularFile(const fs::path& path, const std::string& content) {
  std::error_code error;
  const fs::path target = fs::canonical(path, error);
  if (error) throw RegularFileError(path.string() + ": " + error.message());
  if (const std::optional<std::string> problem = platform::WriteProblem(target))
    throw RegularFileError(*problem + "; only a regular file is ever replaced");
  const fs::path temporary =
      target.parent_path() / ("~corvane-sample-" + std::to_string(::getpid()) + ".tmp");
  platform::CreateRegularFile(temporary, content);
  fs::rename(temporary, target, error);
  if (error) {
    fs::remove(temporary);
    throw RegularFileError(target.string() + ": " + error.message());
  }
}

}  // namespace

void WriteSampleWorkbook(const SampleOptions& options, std::ostream& out) {
  const fs::path path = fs::absolute(options.path).lexically_normal();
  // A real workbook for an Office Open XML name (with a hidden sheet too); the JSON format for
  // any other.
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool package = extension == ".xlsm" || extension == ".xlsx";
  const sim::WorkbookModel model = sim::ParseWorkbookJson(SampleWorkbookJson(package),
                                                          sim::LimitsForFileName(path.string()));
  const std::string content = package ? sim::ooxml::NewPackageWorkbook(model, extension == ".xlsm")
                                      : sim::WorkbookJson(model);
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0) {
    if (!options.force) throw RegularFileError(path.string() + ": it exists; --force replaces it");
    ReplaceRegularFile(path, content);
  } else if (errno == ENOENT) {
    platform::CreateRegularFile(path, content);
  } else {
    throw RegularFileError(path.string() + ": " + std::strerror(errno));
  }
  out << "Wrote a bloated sample workbook to " << options.path << " (" << content.size()
      << " bytes)\n";
}

}  // namespace corvane::cli
