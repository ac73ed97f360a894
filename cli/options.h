// The corvane command line: what a person asked for, parsed and checked before anything runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/failure_injection.h"
#include "platform/synced_folders.h"
#include "sim/excel_texts.h"

namespace corvane::cli {

// Bad usage: the reason, for a message and exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReduceOptions {
  std::optional<std::string> workbook;
  bool remove_excess_formatting = false;  // ticks Check1
  bool clean_code_modules = false;        // ticks Check2
  std::optional<bool> answer;             // --yes (true) or --no (false)
  bool hidden = false;
  bool unsaved = false;
  std::optional<int32_t> calculation;      // xlCalculationManual or xlCalculationAutomatic
  std::optional<int32_t> reference_style;  // xlA1 or xlR1C1
  std::optional<char> decimal_separator;
  // The substitute Excel's installation: the language of its texts, and whether the Trust
  // Center trusts access to the VBA project object model.
  std::optional<sim::ExcelLanguage> excel_language;
  std::optional<bool> vba_access_trusted;
  // Whether Windows has a printer for Excel (--printer installed|none).
  std::optional<bool> printer_installed;
  // --web-folder URL=FOLDER: Excel reports the workbooks in FOLDER (and below) by the web
  // address URL, as Microsoft 365 does for a OneDrive or SharePoint folder. --sync-mount
  // URL=FOLDER: the sync client's record that URL's files are kept in FOLDER. Folders as given.
  std::vector<platform::MountPoint> web_folders;
  std::vector<platform::MountPoint> sync_mounts;
  std::optional<std::string> transcript;
  std::optional<FailureInjection> inject_failure;  // --inject-failure N[:NUMBER[:DESCRIPTION]]
};

// corvane inspect: the workbooks, where the JSON goes, and the installation of the substitute
// Excel as for a run.
struct InspectOptions {
  std::vector<std::string> workbooks;
  std::optional<std::string> json;
  std::optional<char> decimal_separator;
  std::optional<sim::ExcelLanguage> excel_language;
  std::optional<bool> vba_access_trusted;
  std::optional<bool> printer_installed;
  std::vector<platform::MountPoint> web_folders;
  std::vector<platform::MountPoint> sync_mounts;
};

struct SampleOptions {
  std::string path;
  bool force = false;  // an existing regular file may be replaced
};

enum class HelpTopic { kMain, kReduce, kInspect, kSample };
struct HelpRequest {
  HelpTopic topic = HelpTopic::kMain;
};

using Command = std::variant<HelpRequest, ReduceOptions, InspectOptions, SampleOptions>;

// Parses the arguments after the program name. Throws UsageError with the reason.
Command ParseCommandLine(std::span<const std::string_view> args);

// The texts of --help.
std::string_view HelpText(HelpTopic topic);

}  // namespace corvane::cli
