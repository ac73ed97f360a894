#include "cli/run_setup.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "host/automation_error.h"
#include "platform/posix/posix_file_system.h"
#include "reduce/driver.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

std::string FileProblem(const fs::path& path) {
  return path.string() + ": " + std::strerror(errno);
}

std::string ReadWholeFile(const std::string& file_name) {
  std::ifstream file(file_name, std::ios::binary);
  if (!file) throw StartError("cannot open " + FileProblem(file_name));
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw StartError("cannot read " + FileProblem(file_name));
  return content.str();
}

}  // namespace

std::string HostFileName(const std::string& workbook) {
  if (workbook.find('\\') != std::string::npos)
    throw StartError("cannot open " + workbook +
                     ": a file name with a backslash cannot be used here, since the host "
                     "separates folders with it");
  std::error_code error;
  fs::path absolute = fs::absolute(workbook, error);
  if (error) throw StartError("cannot open " + workbook + ": " + error.message());
  return absolute.lexically_normal().string();
}

void OpenWorkbook(sim::Excel& excel, const ReduceOptions& options) {
  const std::string file_name = HostFileName(*options.workbook);
  try {
    host::Workbook workbook(options.unsaved ? excel.NewWorkbookFromJson(ReadWholeFile(file_name))
                                            : excel.OpenWorkbook(file_name));
    if (options.hidden) excel.SetWorkbookWindowVisible(workbook.Name(), false);
  } catch (const host::AutomationError& failure) {
    throw StartError("cannot open " + *options.workbook + ": " + failure.Description());
  }
}

void CheckTranscriptFile(const ReduceOptions& options) {
  if (!options.transcript) return;
  const fs::path transcript = fs::absolute(*options.transcript);
  std::error_code error;
  if (options.workbook && fs::equivalent(transcript, *options.workbook, error))
    throw StartError("the transcript " + transcript.string() + " would overwrite the workbook");
  if (fs::is_directory(transcript, error))
    throw StartError("cannot write the transcript " + transcript.string() + ": it is a folder");
  const bool exists = fs::exists(transcript, error);
  const fs::path checked = exists ? transcript : transcript.parent_path();
  if (access(checked.c_str(), W_OK) != 0)
    throw StartError("cannot write the transcript " + FileProblem(checked));
}

void ApplyInstallation(sim::Excel& excel, const ReduceOptions& options) {
  if (options.excel_language) excel.SetLanguage(*options.excel_language);
  if (options.vba_access_trusted) excel.SetVbaProjectAccessTrusted(*options.vba_access_trusted);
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

bool WillAskAboutPasswords(const host::Application& app) {
  // The run's own checks, stopped at the question as a No would stop them.
  class Listener : public reduce::CheckListener {
   public:
    void SizeLine(const std::string&) override {}
    bool PasswordsMayGo(const std::string&) override {
      asked = true;
      return false;
    }
    bool asked = false;
  } listener;
  platform::PosixFileSystem files;
  platform::Services services;
  services.files = &files;
  try {
    reduce::Run run;
    reduce::CheckWorkbook(app, services, run, listener);
  } catch (const host::AutomationError&) {
    // The run meets the same failure first and reports it.
  }
  return listener.asked;
}

}  // namespace corvane::cli
