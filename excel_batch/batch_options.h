// corvane.exe's command line: what a person asked for, parsed and checked before Excel starts.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane::excel_batch {

// How long calls that a busy Excel rejects are retried before the call fails, unless
// --busy-limit says otherwise.
inline constexpr std::chrono::milliseconds kDefaultBusyLimit{30'000};
// How long one workbook may take, from its opening to its closing, before its Excel is taken
// for stuck and ended, unless --time-limit says otherwise.
inline constexpr std::chrono::milliseconds kDefaultTimeLimit{600'000};

struct BatchOptions {
  // corvane.exe inspect: each workbook opened read-only and reported, nothing changed. Of the
  // options below it takes only --recurse, --json, --excel-progid, --busy-limit and
  // --time-limit.
  bool inspect = false;
  std::optional<std::string> json;        // inspect's --json FILE
  std::vector<std::string> paths;         // workbooks and folders, as given
  bool remove_excess_formatting = false;  // ticks Check1
  bool clean_code_modules = false;        // ticks Check2
  std::optional<bool> answer;             // --yes (true) or --no (false)
  bool recurse = false;
  std::optional<std::string> report;
  std::optional<std::string> transcript;
  int jobs = 1;
  std::string excel_prog_id = "Excel.Application";
  std::chrono::milliseconds busy_limit = kDefaultBusyLimit;
  std::chrono::milliseconds time_limit = kDefaultTimeLimit;
};

// Lines of --help that reduce, inspect and doctor share.
inline constexpr std::string_view kExcelProgIdHelp =
    "  --excel-progid PROGID         the Excel to start (default Excel.Application)\n";
inline constexpr std::string_view kBusyLimitHelp =
    "  --busy-limit SECONDS          how long a call that a busy Excel rejects is retried\n"
    "                                (default 30)\n";
// The longest --busy-limit, in seconds.
inline constexpr int kMostBusySeconds = 3600;

// The value of --excel-progid, which must not be empty. Throws command_line::UsageError.
std::string_view ExcelProgId(std::string_view value);

struct BatchHelp {
  bool inspect = false;
};

// Arguments after the program name. Throws command_line::UsageError (exit status 2) with the
// reason.
std::variant<BatchHelp, BatchOptions> ParseBatchCommandLine(std::span<const std::string> args);

std::string_view BatchHelpText();
std::string_view InspectHelpText();

}  // namespace corvane::excel_batch
