#include "excel_batch/batch_options.h"

#include "command_line/argument_reader.h"
#include "command_line/shared_options.h"

namespace corvane::excel_batch {
namespace {

using command_line::SetOnce;
using command_line::UsageError;

const std::string kHelp = command_line::Joined({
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
    "\n",
    command_line::kRemoveExcessFormattingHelp,
    command_line::kCleanCodeModulesHelp,
    "  --yes | --no                  answers the question before a workbook's passwords are\n"
    "                                dropped (default: No, the workbook is left as it is)\n",
    command_line::kRecurseHelp,
    command_line::kReportHelp,
    "  --transcript FILE             writes each workbook's run as a JSON object, one after\n"
    "                                another, in the corvane command's transcript format\n"
    "  --jobs N                      N workbooks at once, each in an Excel of its own, at most\n"
    "                                one of a folder at a time (default 1)\n",
    kExcelProgIdHelp,
    kBusyLimitHelp,
    "  --time-limit SECONDS          how long one workbook may take before its Excel is taken\n"
    "                                for stuck (a prompt nobody sees) and ended; the workbook\n"
    "                                fails, saying what its file holds (default 600)\n",
    command_line::kHelpHelp,
    "\n"
    "Exit status: 0 every workbook completed, 3 some were refused or declined and none failed,\n"
    "1 any failed, 2 bad usage, 130 interrupted.\n",
});

const std::string kInspectHelp = command_line::Joined({
    "Usage: corvane inspect [OPTIONS] PATH...\n"
    "Says what a reduction would do to each workbook and changes nothing: each is opened in\n"
    "Excel read-only, with links not updated and macros disabled, and closed without saving.\n"
    "One line per workbook: its size, what the run's checks would say, the formatted rows the\n"
    "run would clear, the names referring to #REF! and the code components. Each PATH is a\n"
    "workbook or a folder of workbooks, as for corvane reduce.\n"
    "\n",
    command_line::kJsonHelp,
    command_line::kRecurseHelp,
    kExcelProgIdHelp,
    kBusyLimitHelp,
    "  --time-limit SECONDS          how long one workbook may take before its Excel is taken\n"
    "                                for stuck and ended (default 600)\n",
    command_line::kHelpHelp,
    "\n"
    "Exit status: 0 every workbook inspected in full and none would be refused, 3 the run would\n"
    "refuse one, 1 a read failed, 2 a workbook could not be opened, the JSON file could not be\n"
    "written or bad usage.\n",
});

}  // namespace

std::variant<BatchHelp, BatchOptions> ParseBatchCommandLine(std::span<const std::string> args) {
  if (args.empty() || (args[0] != "reduce" && args[0] != "inspect")) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) return BatchHelp{};
    throw UsageError("the command is 'reduce', 'inspect' or 'doctor' (see corvane reduce --help)");
  }
  BatchOptions options;
  options.inspect = args[0] == "inspect";
  const std::string command(args[0]);
  // The options of reduce that change what a run does have no place in a look at it.
  auto reduce_only = [&](std::string_view option) {
    if (options.inspect) throw UsageError("inspect takes no " + std::string(option));
  };
  auto add_path = [&](std::string_view arg) {
    if (arg.empty()) throw UsageError("a PATH must not be empty");
    options.paths.emplace_back(arg);
  };
  std::optional<int> jobs;
  std::optional<std::string> prog_id;
  std::optional<int> busy_seconds;
  std::optional<int> time_limit_seconds;
  const std::vector<std::string_view> views(args.begin() + 1, args.end());
  command_line::ArgumentReader reader(views);
  bool options_ended = false;
  while (!reader.Done()) {
    if (options_ended) {
      add_path(reader.NextOperand());
      continue;
    }
    const std::string_view arg = reader.Next();
    if (!arg.starts_with("--")) {
      if (arg.starts_with("-") && arg != "-")
        throw UsageError("unknown option '" + std::string(arg) + "'");
      add_path(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help") {
      return BatchHelp{options.inspect};
    } else if (arg == "--remove-excess-formatting") {
      reduce_only(arg);
      reader.Flag(arg, options.remove_excess_formatting);
    } else if (arg == "--clean-code-modules") {
      reduce_only(arg);
      reader.Flag(arg, options.clean_code_modules);
    } else if (arg == "--recurse") {
      reader.Flag(arg, options.recurse);
    } else if (arg == "--yes" || arg == "--no") {
      reduce_only(arg);
      command_line::ReadAnswer(reader, arg, options.answer);
    } else if (arg == "--json") {
      if (!options.inspect)
        throw UsageError("--json is an option of inspect (reduce has --report)");
      SetOnce(options.json, std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    } else if (arg == "--report" || arg == "--transcript") {
      reduce_only(arg);
      SetOnce(arg == "--report" ? options.report : options.transcript,
              std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    } else if (arg == "--jobs") {
      reduce_only(arg);
      SetOnce(jobs, command_line::NumberFromOneTo(arg, reader.Value(arg), command_line::kMostJobs),
              arg);
    } else if (arg == "--excel-progid") {
      SetOnce(prog_id, std::string(ExcelProgId(reader.Value(arg))), arg);
    } else if (arg == "--busy-limit") {
      SetOnce(busy_seconds, command_line::NumberFromOneTo(arg, reader.Value(arg), kMostBusySeconds),
              arg);
    } else if (arg == "--time-limit") {
      SetOnce(time_limit_seconds, command_line::NumberFromOneTo(arg, reader.Value(arg), 86400),
              arg);
    } else {
      throw command_line::UnknownOption(arg, command);
    }
  }
  if (options.paths.empty()) throw UsageError(command + " needs at least one PATH");
  if (options.report && options.transcript && *options.report == *options.transcript)
    throw UsageError("--report and --transcript name the same file");
  options.jobs = jobs.value_or(1);
  if (prog_id) options.excel_prog_id = *prog_id;
  if (busy_seconds) options.busy_limit = std::chrono::seconds(*busy_seconds);
  if (time_limit_seconds) options.time_limit = std::chrono::seconds(*time_limit_seconds);
  return options;
}

std::string_view ExcelProgId(std::string_view value) {
  if (value.empty()) throw UsageError("--excel-progid needs a ProgID");
  return value;
}

std::string_view BatchHelpText() {
  return kHelp;
}

std::string_view InspectHelpText() {
  return kInspectHelp;
}

}  // namespace corvane::excel_batch
