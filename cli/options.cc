#include "cli/options.h"

#include <vector>

#include "command_line/argument_reader.h"
#include "command_line/shared_options.h"
#include "host/excel_constants.h"

namespace corvane::cli {
namespace {

using command_line::ArgumentReader;
using command_line::SetOnce;
using command_line::WholeNumber;

// Lines of --help that reduce and inspect share.
constexpr std::string_view kDecimalSeparatorHelp =
    "  --decimal-separator C         the user's decimal separator (default: from the locale)\n";
constexpr std::string_view kExcelLanguageHelp =
    "  --excel-language en|de        the language Excel words its error texts in (default en)\n";

const std::string kMainHelp = command_line::Joined({
    "Usage: corvane COMMAND [OPTIONS]\n"
    "Makes a bloated workbook file smaller, running the Corvane add-in against the substitute\n"
    "Excel as Excel would drive it.\n"
    "\n"
    "Commands:\n"
    "  reduce [OPTIONS] [PATH...]    a reduction run of each workbook file, checked afterwards\n"
    "                                (corvane reduce --help)\n"
    "  inspect [OPTIONS] WORKBOOK... what a run would do to each workbook, changing nothing\n"
    "                                (corvane inspect --help, with its exit statuses)\n"
    "  sample [--force] PATH         writes a bloated sample workbook (corvane sample --help)\n",
    command_line::kHelpHelp,
    "  --version                     the program's version\n"
    "\n"
    "Exit status: 0 a completed run, 3 a refusal or the No answer, 1 a failure reported by\n"
    "the run, 2 bad usage or a workbook that cannot be opened, 4 a run that ended but whose\n"
    "transcript could not be written (the run's own status is on standard error), 128 + the\n"
    "signal when SIGINT, SIGTERM or SIGHUP interrupted the run.\n",
});

const std::string kReduceHelp = command_line::Joined({
    "Usage: corvane reduce [OPTIONS] [PATH...]\n"
    "Connects the add-in, clicks its button, ticks the chosen options, presses OK and\n"
    "disconnects, for each workbook. Progress goes to standard error as it happens (one line\n"
    "updated in place on a terminal); every message of a run, the final report included, goes\n"
    "to standard output, then a summary line of what was removed. After the run the reduced\n"
    "file is read back and compared with the original; when anything differs that the run\n"
    "does not mean to remove, the original is put back and the run fails.\n"
    "\n"
    "  PATH                          a workbook file, opened and made active; without one, no\n"
    "                                workbook is open. Several, or a folder, make a batch: one\n"
    "                                line per workbook and a closing summary.\n",
    command_line::kRemoveExcessFormattingHelp,
    command_line::kCleanCodeModulesHelp,
    "  --all                         ticks both\n"
    "  --yes | --no                  answers the Yes/No question. With neither, the question is\n"
    "                                asked on the terminal. The end of input there (Ctrl-D),\n"
    "                                or no terminal on standard input, answers No.\n"
    "  --keep-original               leaves \"NAME (before Corvane).EXT\" beside a workbook the\n"
    "                                run changed\n"
    "  --no-check                    UNSAFE: the reduced file is not compared with the original\n"
    "  --quiet                       no progress on standard error\n",
    command_line::kRecurseHelp,
    "  --jobs N                      N workbooks at once, never two of one folder (default 1)\n",
    command_line::kReportHelp,
    "  --transcript FILE             writes a JSON transcript of the run (one per workbook)\n",
    kDecimalSeparatorHelp,
    "  --version                     the program's version\n",
    command_line::kHelpHelp,
    "\n"
    "Setting up the substitute Excel (for tests):\n"
    "  --hidden                      the workbook's window is hidden\n"
    "  --unsaved                     the workbook is opened as a new workbook that was never\n"
    "                                saved (no path)\n"
    "  --calculation manual|automatic\n"
    "  --reference-style a1|r1c1     Excel's settings before the run\n",
    kExcelLanguageHelp,
    "  --vba-access trusted|untrusted\n"
    "                                the Trust Center's \"Trust access to the VBA project object\n"
    "                                model\" (default trusted; Excel's own default is untrusted)\n"
    "  --printer installed|none      whether Windows has a printer for Excel (default installed;\n"
    "                                without one Excel cannot read a sheet's page setup)\n"
    "  --web-folder URL=FOLDER       Excel reports the workbooks in FOLDER by the web address\n"
    "                                URL, as Microsoft 365 does in a OneDrive or SharePoint\n"
    "                                folder (may be given again)\n"
    "  --sync-mount URL=FOLDER       the sync client keeps URL's files in FOLDER on this\n"
    "                                computer, its record of the folder (may be given again)\n"
    "  --inject-failure N[:NUMBER[:DESCRIPTION]]\n"
    "                                the Nth host call after OK is pressed fails with NUMBER\n"
    "                                (default 1004) and DESCRIPTION\n"
    "  --inject-save-fault KIND      every save of the workbook's own file goes wrong: value,\n"
    "                                formula, sheet-state, name, module-source or carried-part\n"
    "                                comes out changed\n"
    "\n"
    "Exit status: 0 a completed run, 3 a refusal or the No answer, 1 a failure reported by\n"
    "the run or found by the check, 2 bad usage or a workbook that cannot be opened, 4 a run\n"
    "that ended but whose transcript could not be written (the run's own status is on standard\n"
    "error), 128 + the signal when SIGINT, SIGTERM or SIGHUP interrupted the run. A batch: 0\n"
    "every workbook completed, 3 some were refused or declined and none failed, 1 any failed,\n"
    "2 bad usage or a report not written, 130 interrupted.\n",
});

const std::string kInspectHelp = command_line::Joined({
    "Usage: corvane inspect [OPTIONS] WORKBOOK...\n"
    "Opens each workbook read-only and tells what a reduction run would do to it: what the\n"
    "run's checks would say (refusal, password question, VBA project access), each sheet's kind\n"
    "and visibility, the rows \"Remove Excess formatting\" would clear on each worksheet, the\n"
    "names that refer to #REF!, and the code components. Nothing is saved, written or set.\n"
    "One summary line per workbook goes to standard output.\n"
    "\n",
    command_line::kJsonHelp,
    kDecimalSeparatorHelp,
    kExcelLanguageHelp,
    "  --vba-access trusted|untrusted\n"
    "                                the Trust Center's \"Trust access to the VBA project object\n"
    "                                model\" (default trusted)\n"
    "  --printer installed|none      whether Windows has a printer for Excel (default installed)\n"
    "  --web-folder URL=FOLDER       Excel reports the workbooks in FOLDER by the web address URL\n"
    "  --sync-mount URL=FOLDER       the sync client keeps URL's files in FOLDER\n",
    command_line::kHelpHelp,
    "\n"
    "Exit status: 0 every workbook inspected, and the run would refuse none; 3 the run would\n"
    "refuse one of them; 1 a read failed, so a report is incomplete; 2 bad usage or a workbook\n"
    "that cannot be opened (the others are still inspected); 4 the JSON file could not be\n"
    "written after the inspection (its own status is on standard error).\n",
});

constexpr std::string_view kSampleHelp =
    "Usage: corvane sample [--force] PATH\n"
    "Writes a bloated sample workbook to PATH: formatting far below its data, names that\n"
    "refer to nothing, and compiled code in its modules. PATH must not exist yet.\n"
    "\n"
    "  --force    replaces PATH when it is a regular file (or a link to one: the link stays);\n"
    "             anything else, such as a device or a FIFO, is never written\n";

FailureInjection ParseInjection(std::string_view text) {
  FailureInjection injection;
  const std::size_t first = text.find(':');
  const std::optional<int64_t> call = WholeNumber<int64_t>(text.substr(0, first));
  if (!call || *call < 1)
    throw UsageError("--inject-failure: N must be a whole number of 1 or more, not '" +
                     std::string(text.substr(0, first)) + "'");
  injection.call = *call;
  if (first == std::string_view::npos) return injection;

  std::string_view rest = text.substr(first + 1);
  const std::size_t second = rest.find(':');
  const std::optional<int32_t> number = WholeNumber<int32_t>(rest.substr(0, second));
  // Number 0 is how the run tells "no failure": a failure carrying it would pass as success.
  if (!number || *number == 0)
    throw UsageError("--inject-failure: NUMBER must be a non-zero 32-bit whole number, not '" +
                     std::string(rest.substr(0, second)) + "'");
  injection.number = *number;
  if (second != std::string_view::npos) injection.description = rest.substr(second + 1);
  return injection;
}

char DecimalSeparator(std::string_view value) {
  if (value.size() != 1)
    throw UsageError("--decimal-separator must be one character, not '" + std::string(value) + "'");
  return value[0];
}

sim::ExcelLanguage Language(std::string_view value) {
  const std::optional<sim::ExcelLanguage> language = sim::LanguageFromCode(value);
  if (!language)
    throw UsageError("--excel-language must be en or de, not '" + std::string(value) + "'");
  return *language;
}

// The value of an option that takes one of two words.
template <typename T>
T OneOfTwo(std::string_view option, std::string_view value, std::string_view first_word, T first,
           std::string_view second_word, T second) {
  if (value == first_word) return first;
  if (value == second_word) return second;
  throw UsageError(std::string(option) + " must be " + std::string(first_word) + " or " +
                   std::string(second_word) + ", not '" + std::string(value) + "'");
}

constexpr std::pair<SaveFaultKind, std::string_view> kSaveFaultWords[] = {
    {SaveFaultKind::kValue, "value"},
    {SaveFaultKind::kFormula, "formula"},
    {SaveFaultKind::kSheetState, "sheet-state"},
    {SaveFaultKind::kName, "name"},
    {SaveFaultKind::kModuleSource, "module-source"},
    {SaveFaultKind::kCarriedPart, "carried-part"},
};

SaveFaultKind SaveFault(std::string_view value) {
  for (const auto& [kind, word] : kSaveFaultWords)
    if (word == value) return kind;
  throw UsageError(
      "--inject-save-fault must be value, formula, sheet-state, name, "
      "module-source or carried-part, not '" +
      std::string(value) + "'");
}

bool VbaAccessTrusted(std::string_view value) {
  return OneOfTwo("--vba-access", value, "trusted", true, "untrusted", false);
}

// URL=FOLDER: a web address (http or https) and a folder of this computer.
platform::MountPoint WebAndLocal(std::string_view option, std::string_view value) {
  const std::size_t equals = value.find('=');
  platform::MountPoint pair;
  if (equals != std::string_view::npos) {
    pair.web_prefix = value.substr(0, equals);
    pair.local_folder = value.substr(equals + 1);
  }
  if (!platform::IsWebAddress(pair.web_prefix) || pair.local_folder.empty())
    throw UsageError(std::string(option) +
                     " must be URL=FOLDER, with an http or https URL and a folder, not '" +
                     std::string(value) + "'");
  return pair;
}

// The options that set the substitute Excel up as a user's Excel may be, taken by reduce and
// inspect alike. False for an option that is not one of them.
template <typename Options>
bool ReadExcelSetup(std::string_view arg, ArgumentReader& reader, Options& options) {
  if (arg == "--decimal-separator")
    SetOnce(options.decimal_separator, DecimalSeparator(reader.Value(arg)), arg);
  else if (arg == "--excel-language")
    SetOnce(options.excel_language, Language(reader.Value(arg)), arg);
  else if (arg == "--vba-access")
    SetOnce(options.vba_access_trusted, VbaAccessTrusted(reader.Value(arg)), arg);
  else if (arg == "--web-folder" || arg == "--sync-mount")
    (arg == "--web-folder" ? options.web_folders : options.sync_mounts)
        .push_back(WebAndLocal(arg, reader.Value(arg)));
  else if (arg == "--printer")
    SetOnce(options.printer_installed,
            OneOfTwo(arg, reader.Value(arg), "installed", true, "none", false), arg);
  else
    return false;
  return true;
}

// One command's arguments: every operand ("-", anything not starting with "-", everything
// after "--") goes to add_operand, "--help" ends the walk with the command's help, and any other
// option goes to read_option, which answers false for one it does not know.
template <typename AddOperand, typename ReadOption>
std::optional<Command> WalkArguments(std::span<const std::string_view> args,
                                     std::string_view command, HelpTopic help,
                                     AddOperand add_operand, ReadOption read_option) {
  ArgumentReader reader(args);
  bool options_ended = false;
  while (!reader.Done()) {
    if (options_ended) {
      add_operand(reader.NextOperand());
      continue;
    }
    std::string_view arg = reader.Next();
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help") {
      reader.NoValue(arg);
      return HelpRequest{help};
    } else if (arg == "--version") {
      reader.NoValue(arg);
      return VersionRequest{};
    } else if (arg.starts_with("-") && arg != "-") {
      if (!read_option(arg, reader)) throw command_line::UnknownOption(arg, command);
    } else {
      add_operand(arg);
    }
  }
  return std::nullopt;
}

Command ParseReduce(std::span<const std::string_view> args) {
  ReduceOptions options;
  auto add_workbook = [&](std::string_view arg) {
    if (arg.empty()) throw UsageError("PATH must not be empty");
    options.paths.emplace_back(arg);
  };
  auto read_option = [&](std::string_view arg, ArgumentReader& reader) {
    if (arg == "--all") {
      reader.NoValue(arg);
      options.remove_excess_formatting = options.clean_code_modules = true;
    } else if (arg == "--keep-original") {
      reader.Flag(arg, options.keep_original);
    } else if (arg == "--no-check") {
      reader.NoValue(arg);
      options.check = false;
    } else if (arg == "--quiet") {
      reader.Flag(arg, options.quiet);
    } else if (arg == "--recurse") {
      reader.Flag(arg, options.recurse);
    } else if (arg == "--batch-child") {
      reader.Flag(arg, options.batch_child);
    } else if (arg == "--jobs") {
      options.jobs = command_line::NumberFromOneTo(arg, reader.Value(arg), command_line::kMostJobs);
    } else if (arg == "--report") {
      SetOnce(options.report, std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    } else if (arg == "--inject-save-fault") {
      SetOnce(options.inject_save_fault, SaveFault(reader.Value(arg)), arg);
    } else if (arg == "--remove-excess-formatting") {
      reader.Flag(arg, options.remove_excess_formatting);
    } else if (arg == "--clean-code-modules") {
      reader.Flag(arg, options.clean_code_modules);
    } else if (arg == "--yes" || arg == "--no") {
      command_line::ReadAnswer(reader, arg, options.answer);
    } else if (arg == "--hidden") {
      reader.Flag(arg, options.hidden);
    } else if (arg == "--unsaved") {
      reader.Flag(arg, options.unsaved);
    } else if (arg == "--calculation") {
      SetOnce(options.calculation,
              OneOfTwo(arg, reader.Value(arg), "manual", host::xlCalculationManual, "automatic",
                       host::xlCalculationAutomatic),
              arg);
    } else if (arg == "--reference-style") {
      SetOnce(options.reference_style,
              OneOfTwo(arg, reader.Value(arg), "a1", host::xlA1, "r1c1", host::xlR1C1), arg);
    } else if (arg == "--transcript") {
      SetOnce(options.transcript, std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    } else if (arg == "--inject-failure") {
      if (options.inject_failure) throw UsageError("--inject-failure is given twice");
      options.inject_failure = ParseInjection(reader.Value(arg));
    } else {
      return ReadExcelSetup(arg, reader, options);
    }
    return true;
  };
  if (std::optional<Command> help =
          WalkArguments(args, "reduce", HelpTopic::kReduce, add_workbook, read_option))
    return *help;
  if (options.paths.size() == 1) options.workbook = options.paths.front();
  if (!options.workbook && (options.hidden || options.unsaved))
    throw UsageError(std::string(options.hidden ? "--hidden" : "--unsaved") +
                     " needs one WORKBOOK");
  if (options.keep_original && !options.check)
    throw UsageError("--keep-original and --no-check exclude each other");
  return options;
}

Command ParseSample(std::span<const std::string_view> args) {
  if (args.size() == 1 && args[0] == "--help") return HelpRequest{HelpTopic::kSample};
  SampleOptions options;
  std::vector<std::string_view> paths;
  bool options_ended = false;
  for (std::string_view arg : args) {
    if (options_ended || arg == "-" || !arg.starts_with("-")) {
      paths.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--force") {
      options.force = true;
    } else {
      throw command_line::UnknownOption(arg, "sample");
    }
  }
  if (paths.size() != 1 || paths[0].empty())
    throw UsageError("sample needs exactly one PATH (see corvane --help)");
  options.path = paths[0];
  return options;
}

Command ParseInspect(std::span<const std::string_view> args) {
  InspectOptions options;
  auto add_workbook = [&](std::string_view arg) {
    if (arg.empty()) throw UsageError("WORKBOOK must not be empty");
    options.workbooks.emplace_back(arg);
  };
  auto read_option = [&](std::string_view arg, ArgumentReader& reader) {
    if (arg != "--json") return ReadExcelSetup(arg, reader, options);
    SetOnce(options.json, std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    return true;
  };
  if (std::optional<Command> help =
          WalkArguments(args, "inspect", HelpTopic::kInspect, add_workbook, read_option))
    return *help;
  if (options.workbooks.empty())
    throw UsageError("inspect needs at least one WORKBOOK (see corvane inspect --help)");
  return options;
}

}  // namespace

Command ParseCommandLine(std::span<const std::string_view> args) {
  if (args.empty()) throw UsageError("a command is needed (see corvane --help)");
  const std::string_view command = args[0];
  const std::span<const std::string_view> rest = args.subspan(1);
  if (command == "--version") {
    if (!rest.empty()) throw UsageError("--version takes no arguments");
    return VersionRequest{};
  }
  if (command == "--help" || command == "-h" || command == "help") {
    if (!rest.empty()) throw UsageError("--help takes no arguments");
    return HelpRequest{HelpTopic::kMain};
  }
  if (command == "reduce") return ParseReduce(rest);
  if (command == "inspect") return ParseInspect(rest);
  if (command == "sample") return ParseSample(rest);
  throw UsageError("unknown command '" + std::string(command) + "' (see corvane --help)");
}

std::string_view HelpText(HelpTopic topic) {
  switch (topic) {
    case HelpTopic::kReduce:
      return kReduceHelp;
    case HelpTopic::kInspect:
      return kInspectHelp;
    case HelpTopic::kSample:
      return kSampleHelp;
    case HelpTopic::kMain:
      break;
  }
  return kMainHelp;
}

std::string VersionText() {
  return std::string("corvane ") + CORVANE_VERSION + "\n";
}

std::string_view SaveFaultWord(SaveFaultKind kind) {
  for (const auto& [each, word] : kSaveFaultWords)
    if (each == kind) return word;
  return "";
}

}  // namespace corvane::cli
