#include "excel_batch/batch_options.h"

#include "cli/options.h"
#include "excel_batch/option_argument.h"

namespace corvane::excel_batch {
namespace {

constexpr int kMostJobs = 64;

constexpr std::string_view kHelp =
    "Usage: corvane reduce [OPTIONS] PATH...\n"
    "Reduces each workbook through Excel as the Corvane dialog's OK does: the workbook is saved,\n"
    "rebuilt and saved again under its own name. Make a copy first if unsure. Each PATH is a\n"
    "workbook or a folder of workbooks (.xls, .xlsx, .xlsm, .xlsb, .xlt, .xltx, .xltm).\n"
    "Excel is started for the run, invisible, with alerts off and macros of opened files\n"
    "disabled; it is told to quit at the end. Every run needs \"Trust access to the VBA project\n"
    "object model\" in Excel's Trust Center, as the button does. A workbook with a password\n"
    "to open or to write is refused and left as it is: open it in Excel with its password and\n"
    "reduce it with the button. Ctrl+C stops the workbooks in progress as failed runs, starts\n"
    "no more and tells every Excel to quit.\n"
    "\n"
    "  --remove-excess-formatting    ticks \"Remove Excess formatting after last row in a data.\"\n"
    "  --clean-code-modules          ticks \"Clean Code Modules\"\n"
    "  --yes | --no                  answers the question before a workbook's passwords are\n"
    "                                dropped (default: No, the workbook is left as it is)\n"
    "  --recurse                     folders are searched with their subfolders\n"
    "  --report FILE                 writes one JSON object per workbook, one per line\n"
    "  --transcript FILE             writes each workbook's run as a JSON object, one after\n"
    "                                another, in the corvane command's transcript format\n"
    "  --jobs N                      N workbooks at once, each in an Excel of its own, at most\n"
    "                                one of a folder at a time (default 1)\n"
    "  --excel-progid PROGID         the Excel to start (default Excel.Application)\n"
    "  --busy-limit SECONDS          how long a call that a busy Excel rejects is retried\n"
    "                                (default 30)\n"
    "  --time-limit SECONDS          how long one workbook may take before its Excel is taken\n"
    "                                for stuck (a prompt nobody sees) and ended; the workbook\n"
    "                                fails, saying what its file holds (default 600)\n"
    "  --help                        this text\n"
    "\n"
    "Exit status: 0 every workbook completed, 3 some were refused or declined and none failed,\n"
    "1 any failed, 2 bad usage, 130 interrupted.\n";

constexpr std::string_view kInspectHelp =
    "Usage: corvane inspect [OPTIONS] PATH...\n"
    "Says what a reduction would do to each workbook and changes nothing: each is opened in\n"
    "Excel read-only, with links not updated and macros disabled, and closed without saving.\n"
    "One line per workbook: its size, what the run's checks would say, the formatted rows the\n"
    "run would clear, the names referring to #REF! and the code components. Each PATH is a\n"
    "workbook or a folder of workbooks, as for corvane reduce.\n"
    "\n"
    "  --json FILE                   writes everything as a JSON array, one object per workbook\n"
    "  --recurse                     folders are searched with their subfolders\n"
    "  --excel-progid PROGID         the Excel to start (default Excel.Application)\n"
    "  --busy-limit SECONDS          how long a call that a busy Excel rejects is retried\n"
    "                                (default 30)\n"
    "  --time-limit SECONDS          how long one workbook may take before its Excel is taken\n"
    "                                for stuck and ended (default 600)\n"
    "  --help                        this text\n"
    "\n"
    "Exit status: 0 every workbook inspected in full and none would be refused, 3 the run would\n"
    "refuse one, 1 a read failed, 2 a workbook could not be opened, the JSON file could not be\n"
    "written or bad usage.\n";

template <typename T>
void SetOnce(std::optional<T>& slot, T value, std::string_view option) {
  if (slot && *slot != value) throw cli::UsageError(std::string(option) + " is given twice");
  slot = std::move(value);
}

}  // namespace

std::variant<BatchHelp, BatchOptions> ParseBatchCommandLine(std::span<const std::string> args) {
  if (args.empty() || (args[0] != "reduce" && args[0] != "inspect")) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) return BatchHelp{};
    throw cli::UsageError(
        "the command is 'reduce', 'inspect' or 'doctor' (see corvane reduce --help)");
  }
  BatchOptions options;
  options.inspect = args[0] == "inspect";
  const std::string command(args[0]);
  // The options of reduce that change what a run does have no place in a look at it.
  auto reduce_only = [&](std::string_view option) {
    if (options.inspect) throw cli::UsageError("inspect takes no " + std::string(option));
  };
  std::optional<int> jobs;
  std::optional<std::string> prog_id;
  std::optional<int> busy_seconds;
  std::optional<int> time_limit_seconds;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (options_ended || !arg.starts_with("--")) {
      if (arg.empty()) throw cli::UsageError("a PATH must not be empty");
      if (!options_ended && arg.starts_with("-") && arg != "-")
        throw cli::UsageError("unknown option '" + std::string(arg) + "'");
      options.paths.emplace_back(arg);
      continue;
    }
    OptionArgument option(args, i);
    arg = option.name();
    auto value = [&] { return option.Value(); };
    auto flag = [&](bool& slot) { option.Flag(slot); };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help") {
      return BatchHelp{options.inspect};
    } else if (arg == "--remove-excess-formatting") {
      reduce_only(arg);
      flag(options.remove_excess_formatting);
    } else if (arg == "--clean-code-modules") {
      reduce_only(arg);
      flag(options.clean_code_modules);
    } else if (arg == "--recurse") {
      flag(options.recurse);
    } else if (arg == "--yes" || arg == "--no") {
      reduce_only(arg);
      bool given = false;
      flag(given);
      if (options.answer && *options.answer != (arg == "--yes"))
        throw cli::UsageError("--yes and --no exclude each other");
      options.answer = arg == "--yes";
    } else if (arg == "--json") {
      if (!options.inspect)
        throw cli::UsageError("--json is an option of inspect (reduce has --report)");
      const std::string_view file = value();
      if (file.empty()) throw cli::UsageError("--json needs a file name");
      SetOnce(options.json, std::string(file), arg);
    } else if (arg == "--report" || arg == "--transcript") {
      reduce_only(arg);
      const std::string_view file = value();
      if (file.empty()) throw cli::UsageError(std::string(arg) + " needs a file name");
      SetOnce(arg == "--report" ? options.report : options.transcript, std::string(file), arg);
    } else if (arg == "--jobs") {
      reduce_only(arg);
      SetOnce(jobs, PositiveNumber(arg, value(), kMostJobs), arg);
    } else if (arg == "--excel-progid") {
      const std::string_view id = value();
      if (id.empty()) throw cli::UsageError("--excel-progid needs a ProgID");
      SetOnce(prog_id, std::string(id), arg);
    } else if (arg == "--busy-limit") {
      SetOnce(busy_seconds, PositiveNumber(arg, value(), 3600), arg);
    } else if (arg == "--time-limit") {
      SetOnce(time_limit_seconds, PositiveNumber(arg, value(), 86400), arg);
    } else {
      throw cli::UsageError("unknown option '" + std::string(arg) + "' (see corvane " + command +
                            " --help)");
    }
  }
  if (options.paths.empty()) throw cli::UsageError(command + " needs at least one PATH");
  if (options.report && options.transcript && *options.report == *options.transcript)
    throw cli::UsageError("--report and --transcript name the same file");
  options.jobs = jobs.value_or(1);
  if (prog_id) options.excel_prog_id = *prog_id;
  if (busy_seconds) options.busy_limit = std::chrono::seconds(*busy_seconds);
  if (time_limit_seconds) options.time_limit = std::chrono::seconds(*time_limit_seconds);
  return options;
}

std::string_view BatchHelpText() {
  return kHelp;
}

std::string_view InspectHelpText() {
  return kInspectHelp;
}

}  // namespace corvane::excel_batch
