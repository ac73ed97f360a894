// The corvane command line: what a person asked for, parsed and checked before anything runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/failure_injection.h"
#include "command_line/argument_reader.h"
#include "platform/synced_folders.h"
#include "sim/excel_texts.h"

namespace corvane::cli {

// Bad usage: the reason, for a message and exit status 2.
using command_line::UsageError;

// A save of the substitute Excel made to go wrong in one way, for tests of the check after the
// run: a cell's value, a formula, a sheet's state, a name, a module's source or a carried part
// of the package comes out changed.
enum class SaveFaultKind { kValue, kFormula, kSheetState, kName, kModuleSource, kCarriedPart };

struct ReduceOptions {
  // Every PATH given: workbooks and folders. One workbook is run as the add-in runs; more, or a
  // folder, make a batch.
  std::vector<std::string> paths;
  std::optional<std::string> workbook;    // the one workbook of a single run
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
  std::optional<SaveFaultKind> inject_save_fault;

  // After the run the reduced file is read back and compared with the original, which is put
  // back when anything differs that the run does not mean to remove.
  bool check = true;
  bool keep_original = false;  // leaves "NAME (before Corvane).EXT" beside a changed workbook
  bool quiet = false;          // no progress on standard error
  // Many files at once.
  bool recurse = false;
  int jobs = 1;
  std::optional<std::string> report;  // JSON lines, one object per workbook
  // Set by the batch for the runs it starts: progress as lines, with the counts' totals first.
  bool batch_child = false;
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
struct VersionRequest {};

using Command =
    std::variant<HelpRequest, VersionRequest, ReduceOptions, InspectOptions, SampleOptions>;

// Parses the arguments after the program name. Throws UsageError with the reason.
Command ParseCommandLine(std::span<const std::string_view> args);

// The texts of --help.
std::string_view HelpText(HelpTopic topic);
// The text of --version.
std::string VersionText();

// The words --inject-save-fault takes for each kind.
std::string_view SaveFaultWord(SaveFaultKind kind);

}  // namespace corvane::cli
