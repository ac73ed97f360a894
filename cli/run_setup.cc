#include "cli/run_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

#include "host/automation_error.h"
#include "platform/posix/regular_file.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Characters Excel on Windows cannot hold in a file name: such a workbook could never exist
// there, and the run's own files take its extension ("xlDummy.x*s").
bool WindowsCannotHold(const std::string& leaf) {
  return std::any_of(leaf.begin(), leaf.end(), [](unsigned char c) {
    return c < 0x20 ||
           std::string_view("*|?\"<>:").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

// The file a path names as the kernel finds it: absolute, every link and ".." resolved.
fs::path KernelPath(const std::string& given, std::error_code& error) {
  const fs::path absolute = fs::absolute(given, error);
  return error ? absolute : fs::weakly_canonical(absolute, error);
}

std::string ReadWholeFile(const std::string& file_name) {
  try {
    if (std::optional<std::string> content = platform::ReadRegularFile(file_name))
      return std::move(*content);
  } catch (const platform::RegularFileError& problem) {
    throw StartError(std::string("cannot open ") + problem.what());
  }
  throw StartError("cannot open " + file_name + ": " + std::strerror(ENOENT));
}

}  // namespace

std::string ResolveWorkbook(const std::string& workbook) {
  std::error_code error;
  const fs::path resolved = KernelPath(workbook, error);
  if (error) throw StartError("cannot open " + workbook + ": " + error.message());
  // Checked once resolved: a link may lead to a name the given text does not show.
  if (resolved.string().find('\\') != std::string::npos)
    throw StartError("cannot open " + resolved.string() +
                     ": a file name with a backslash cannot be used here, since the host "
                     "separates folders with it");
  if (WindowsCannotHold(resolved.filename().string()))
    throw StartError("cannot open " + resolved.string() +
                     ": Excel on Windows cannot hold a file name with any of * | ? \" < > : "
                     "or a control character in it");
  return resolved.string();
}

bool WriteReportFile(const std::string& file_name, std::string_view content, std::string_view what,
                     std::ostream& err) {
  try {
    platform::WriteRegularFile(file_name, content);
    return true;
  } catch (const platform::RegularFileError& problem) {
    err << "corvane: cannot write " << what << ' ' << problem.what() << '\n';
    return false;
  }
}

std::optional<std::string> HardLinkNote(const std::string& workbook) {
  struct stat facts {};
  if (::stat(workbook.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_nlink < 2)
    return std::nullopt;
  return workbook + " has " + std::to_string(facts.st_nlink) +
         " names (hard links); the run saves it as a new file under this name, so its other " +
         "names keep the old content, as with Excel on Windows";
}

void OpenWorkbook(sim::Excel& excel, const ReduceOptions& options) {
  const std::string& file_name = *options.workbook;
  try {
    host::Workbook workbook(options.unsaved ? excel.NewWorkbookFromJson(ReadWholeFile(file_name))
                                            : excel.OpenWorkbook(file_name));
    if (options.hidden) excel.SetWorkbookWindowVisible(workbook.Name(), false);
  } catch (const host::AutomationError& failure) {
    throw StartError("cannot open " + file_name + ": " + failure.Description());
  }
}

std::string ResolveTranscript(const std::string& transcript) {
  std::error_code error;
  const fs::path resolved = KernelPath(transcript, error);
  if (error) throw StartError("cannot write the transcript " + transcript + ": " + error.message());
  return resolved.string();
}

void CheckTranscriptFile(const ReduceOptions& options) {
  if (!options.transcript) return;
  const fs::path transcript = *options.transcript;
  std::error_code error;
  if (options.workbook &&
      (transcript == *options.workbook || fs::equivalent(transcript, *options.workbook, error)))
    throw StartError("the transcript " + transcript.string() + " would overwrite the workbook");
  if (const std::optional<std::string> problem = platform::WriteProblem(transcript))
    throw StartError("cannot write the transcript " + *problem);
}

std::vector<platform::MountPoint> ResolveFolders(const std::vector<platform::MountPoint>& given) {
  std::vector<platform::MountPoint> resolved;
  for (const platform::MountPoint& pair : given) {
    std::error_code error;
    const fs::path folder = KernelPath(pair.local_folder, error);
    if (error)
      throw StartError("cannot use the folder " + pair.local_folder + ": " + error.message());
    resolved.push_back({pair.web_prefix, folder.string()});
  }
  return resolved;
}

void ApplyWebFolders(sim::Excel& excel, const std::vector<platform::MountPoint>& web_folders) {
  for (const platform::MountPoint& pair : ResolveFolders(web_folders))
    excel.AddWebFolder(pair.local_folder, pair.web_prefix);
}

void ApplyInstallation(sim::Excel& excel, const ReduceOptions& options) {
  ApplyWebFolders(excel, options.web_folders);
  if (options.excel_language) excel.SetLanguage(*options.excel_language);
  if (options.vba_access_trusted) excel.SetVbaProjectAccessTrusted(*options.vba_access_trusted);
  if (options.printer_installed) excel.SetPrinterInstalled(*options.printer_installed);
}

void ApplyExcelSettings(const host::Application& app, const ReduceOptions& options) {
  // Excel refuses some settings with no workbook open; a run that cannot start as asked does
  // not start.
  const auto apply = [](const char* option, const std::function<void()>& set) {
    try {
      set();
    } catch (const host::AutomationError& failure) {
      throw StartError(std::string("cannot apply ") + option + ": " + failure.Description());
    }
  };
  if (options.calculation)
    apply("--calculation", [&] { app.SetCalculation(*options.calculation); });
  if (options.reference_style)
    apply("--reference-style", [&] { app.SetReferenceStyle(*options.reference_style); });
}

}  // namespace corvane::cli
