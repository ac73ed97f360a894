#include "cli/options.h"

#include <charconv>
#include <limits>
#include <vector>

#include "host/excel_constants.h"

namespace corvane::cli {
namespace {

constexpr std::string_view kMainHelp =
    "Usage: corvane COMMAND [OPTIONS]\n"
    "Makes a bloated workbook file smaller, running the Corvane add-in against the substitute\n"
    "Excel as Excel would drive it.\n"
    "\n"
    "Commands:\n"
    "  reduce [OPTIONS] [WORKBOOK]   a reduction run of a workbook file (corvane reduce --help)\n"
    "  inspect [OPTIONS] WORKBOOK... what a run would do to each workbook, changing nothing\n"
    "                                (corvane inspect --help, with its exit statuses)\n"
    "  sample [--force] PATH         writes a bloated sample workbook (corvane sample --help)\n"
    "  --help                        this text\n"
    "\n"
    "Exit status: 0 a completed run, 3 a refusal or the No answer, 1 a failure reported by\n"
    "the run, 2 bad usage or a workbook that cannot be opened, 4 a run that ended but whose\n"
    "transcript could not be written (the run's own status is on standard error), 128 + the\n"
    "signal when SIGINT, SIGTERM or SIGHUP interrupted the run.\n";

constexpr std::string_view kReduceHelp =
    "Usage: corvane reduce [OPTIONS] [WORKBOOK]\n"
    "Connects the add-in, clicks its button, ticks the chosen options, presses OK and\n"
    "disconnects. Progress goes to standard error as it happens; every message of the run,\n"
    "the final report included, goes to standard output.\n"
    "\n"
    "  WORKBOOK                      a workbook file; opened and made active. Without it, no\n"
    "                                workbook is open.\n"
    "  --remove-excess-formatting    ticks \"Remove Excess formatting after last row in a data.\"\n"
    "  --clean-code-modules          ticks \"Clean Code Modules\"\n"
    "  --yes | --no                  answers the Yes/No question. With neither, the question is\n"
    "                                asked on the terminal. The end of input there (Ctrl-D),\n"
    "                                or no terminal on standard input, answers No.\n"
    "  --hidden                      the workbook's window is hidden\n"
    "  --unsaved                     the workbook is opened as a new workbook that was never\n"
    "                                saved (no path)\n"
    "  --calculation manual|automatic\n"
    "  --reference-style a1|r1c1     Excel's settings before the run\n"
    "  --decimal-separator C         the user's decimal separator (default: from the locale)\n"
    "  --excel-language en|de        the language Excel words its error texts in (default en)\n"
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
    "  --transcript FILE             writes a JSON transcript of the run\n"
    "  --inject-failure N[:NUMBER[:DESCRIPTION]]\n"
    "                                for testing: the Nth host call after OK is pressed fails\n"
    "                                with NUMBER (default 1004) and DESCRIPTION\n"
    "  --help                        this text\n"
    "\n"
    "Exit status: 0 a completed run, 3 a refusal or the No answer, 1 a failure reported by\n"
    "the run, 2 bad usage or a workbook that cannot be opened, 4 a run that ended but whose\n"
    "transcript could not be written (the run's own status is on standard error), 128 + the\n"
    "signal when SIGINT, SIGTERM or SIGHUP interrupted the run.\n";

constexpr std::string_view kInspectHelp =
    "Usage: corvane inspect [OPTIONS] WORKBOOK...\n"
    "Opens each workbook read-only and tells what a reduction run would do to it: what the\n"
    "run's checks would say (refusal, password question, VBA project access), each sheet's kind\n"
    "and visibility, the rows \"Remove Excess formatting\" would clear on each worksheet, the\n"
    "names that refer to #REF!, and the code components. Nothing is saved, written or set.\n"
    "One summary line per workbook goes to standard output.\n"
    "\n"
    "  --json FILE                   writes everything as a JSON array, one object per workbook\n"
    "  --decimal-separator C         the user's decimal separator (default: from the locale)\n"
    "  --excel-language en|de        the language Excel words its error texts in (default en)\n"
    "  --vba-access trusted|untrusted\n"
    "                                the Trust Center's \"Trust access to the VBA project object\n"
    "                                model\" (default trusted)\n"
    "  --printer installed|none      whether Windows has a printer for Excel (default installed)\n"
    "  --web-folder URL=FOLDER       Excel reports the workbooks in FOLDER by the web address URL\n"
    "  --sync-mount URL=FOLDER       the sync client keeps URL's files in FOLDER\n"
    "  --help                        this text\n"
    "\n"
    "Exit status: 0 every workbook inspected, and the run would refuse none; 3 the run would\n"
    "refuse one of them; 1 a read failed, so a report is incomplete; 2 bad usage or a workbook\n"
    "that cannot be opened (the others are still inspected); 4 the JSON file could not be\n"
    "written after the inspection (its own status is on standard error).\n";

constexpr std::string_view kSampleHelp =
    "Usage: corvane sample [--force] PATH\n"
    "Writes a bloated sample workbook to PATH: formatting far below its data, names that\n"
    "refer to nothing, and compiled code in its modules. PATH must not exist yet.\n"
    "\n"
    "  --force    replaces PATH when it is a regular file (or a link to one: the link stays);\n"
    "             anything else, such as a device or a FIFO, is never written\n";

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  Int value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

FailureInjection ParseInjection(std::string_view text) {
  FailureInjection injection;
  const std::size_t first = text.find(':');
  const std::optional<int64_t> call = ParseInteger<int64_t>(text.substr(0, first));
  if (!call || *call < 1)
    throw UsageError("--inject-failure: N must be a whole number of 1 or more, not '" +
                     std::string(text.substr(0, first)) + "'");
  injection.call = *call;
  if (first == std::string_view::npos) return injection;

  std::string_view rest = text.substr(first + 1);
  const std::size_t second = rest.find(':');
  const std::optional<int32_t> number = ParseInteger<int32_t>(rest.substr(0, second));
  // Number 0 is how the run tells "no failure": a failure carrying it would pass as success.
  if (!number || *number == 0)
    throw UsageError("--inject-failure: NUMBER must be a non-zero 32-bit whole number, not '" +
                     std::string(rest.substr(0, second)) + "'");
  injection.number = *number;
  if (second != std::string_view::npos) injection.description = rest.substr(second + 1);
  return injection;
}

// Walks the arguments of one command, handing out option values in "--name value" and
// "--name=value" form.
class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> args) : args_(args) {}

  bool Done() const { return next_ == args_.size(); }

  // The next argument as it is, an operand after "--".
  std::string_view NextOperand() {
    has_inline_value_ = false;
    return args_[next_++];
  }

  // The next argument; for "--name=value" only the name, keeping the value for Value().
  std::string_view Next() {
    std::string_view arg = NextOperand();
    if (arg.starts_with("--")) {
      const std::size_t equals = arg.find('=');
      if (equals != std::string_view::npos) {
        inline_value_ = arg.substr(equals + 1);
        has_inline_value_ = true;
        arg = arg.substr(0, equals);
      }
    }
    return arg;
  }

  std::string_view Value(std::string_view option) {
    if (has_inline_value_) {
      has_inline_value_ = false;
      return inline_value_;
    }
    if (Done()) throw UsageError(std::string(option) + " needs a value");
    return args_[next_++];
  }

  // An option without a value must not have been given one.
  void NoValue(std::string_view option) const {
    if (has_inline_value_) throw UsageError(std::string(option) + " takes no value");
  }

 private:
  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  // Not an optional: g++ 12 at -O3 takes its value for uninitialized once ParseInspect is
  // inlined.
  std::string_view inline_value_;
  bool has_inline_value_ = false;
};

template <typename T>
void SetOnce(std::optional<T>& slot, T value, std::string_view option) {
  if (slot && *slot != value) throw UsageError(std::string(option) + " is given twice");
  slot = std::move(value);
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
    } else if (arg.starts_with("-") && arg != "-") {
      if (!read_option(arg, reader))
        throw UsageError("unknown option '" + std::string(arg) + "' (see corvane " +
                         std::string(command) + " --help)");
    } else {
      add_operand(arg);
    }
  }
  return std::nullopt;
}

Command ParseReduce(std::span<const std::string_view> args) {
  ReduceOptions options;
  auto add_workbook = [&](std::string_view arg) {
    if (options.workbook) throw UsageError("only one WORKBOOK can be reduced at a time");
    if (arg.empty()) throw UsageError("WORKBOOK must not be empty");
    options.workbook = std::string(arg);
  };
  auto read_option = [&](std::string_view arg, ArgumentReader& reader) {
    if (arg == "--remove-excess-formatting") {
      reader.NoValue(arg);
      options.remove_excess_formatting = true;
    } else if (arg == "--clean-code-modules") {
      reader.NoValue(arg);
      options.clean_code_modules = true;
    } else if (arg == "--yes" || arg == "--no") {
      reader.NoValue(arg);
      const bool yes = arg == "--yes";
      if (options.answer && *options.answer != yes)
        throw UsageError("--yes and --no exclude each other");
      options.answer = yes;
    } else if (arg == "--hidden") {
      reader.NoValue(arg);
      options.hidden = true;
    } else if (arg == "--unsaved") {
      reader.NoValue(arg);
      options.unsaved = true;
    } else if (arg == "--calculation") {
      SetOnce(options.calculation,
              OneOfTwo(arg, reader.Value(arg), "manual", host::xlCalculationManual, "automatic",
                       host::xlCalculationAutomatic),
              arg);
    } else if (arg == "--reference-style") {
      SetOnce(options.reference_style,
              OneOfTwo(arg, reader.Value(arg), "a1", host::xlA1, "r1c1", host::xlR1C1), arg);
    } else if (arg == "--transcript") {
      std::string_view value = reader.Value(arg);
      if (value.empty()) throw UsageError("--transcript needs a file name");
      SetOnce(options.transcript, std::string(value), arg);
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
  if (!options.workbook && (options.hidden || options.unsaved))
    throw UsageError(std::string(options.hidden ? "--hidden" : "--unsaved") + " needs a WORKBOOK");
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
      throw UsageError("unknown option '" + std::string(arg) + "' (see corvane sample --help)");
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
    std::string_view value = reader.Value(arg);
    if (value.empty()) throw UsageError("--json needs a file name");
    SetOnce(options.json, std::string(value), arg);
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

}  // namespace corvane::cli
