#include "fuzz/command_line_check.h"

#include <exception>

#include "cli/options.h"
#include "host/excel_constants.h"

namespace corvane::fuzz {
namespace {

std::optional<std::string> CheckReduceOptions(const cli::ReduceOptions& options) {
  if (options.calculation && *options.calculation != host::xlCalculationManual &&
      *options.calculation != host::xlCalculationAutomatic)
    return "a calculation mode Excel does not know: " + std::to_string(*options.calculation);
  if (options.reference_style && *options.reference_style != host::xlA1 &&
      *options.reference_style != host::xlR1C1)
    return "a reference style Excel does not know: " + std::to_string(*options.reference_style);
  if (options.inject_failure &&
      (options.inject_failure->call < 1 || options.inject_failure->number == 0))
    return "a failure injection that cannot fire or would pass as success";
  if ((options.hidden || options.unsaved) && !options.workbook)
    return "--hidden or --unsaved without a workbook";
  if (options.workbook && options.workbook->empty()) return "an empty workbook name";
  for (const std::string& path : options.paths)
    if (path.empty()) return "an empty path";
  if (options.jobs < 1) return "a batch of fewer than one job at a time";
  return std::nullopt;
}

std::optional<std::string> CheckInspectOptions(const cli::InspectOptions& options) {
  if (options.workbooks.empty()) return "an inspection of no workbook";
  for (const std::string& workbook : options.workbooks)
    if (workbook.empty()) return "an empty workbook name";
  if (options.json && options.json->empty()) return "an empty JSON file name";
  return std::nullopt;
}

}  // namespace

std::vector<std::string> ArgumentsOf(std::string_view bytes) {
  std::vector<std::string> args;
  if (bytes.empty()) return args;
  std::size_t start = 0;
  while (true) {
    const std::size_t zero = bytes.find('\0', start);
    args.emplace_back(bytes.substr(start, zero - start));
    if (zero == std::string_view::npos) break;
    start = zero + 1;
  }
  return args;
}

std::optional<std::string> CheckCommandLine(std::string_view bytes) {
  const std::vector<std::string> args = ArgumentsOf(bytes);
  const std::vector<std::string_view> views(args.begin(), args.end());
  cli::Command command;
  try {
    command = cli::ParseCommandLine(views);
  } catch (const cli::UsageError& refused) {
    if (std::string_view(refused.what()).empty()) return "refused without a reason";
    return std::nullopt;
  } catch (const std::exception& other) {
    return std::string("the parser failed with something other than a usage error: ") +
           other.what();
  }
  if (const auto* help = std::get_if<cli::HelpRequest>(&command))
    return cli::HelpText(help->topic).empty() ? std::optional<std::string>("an empty help text")
                                              : std::nullopt;
  if (std::holds_alternative<cli::VersionRequest>(command)) return std::nullopt;
  if (const auto* sample = std::get_if<cli::SampleOptions>(&command))
    return sample->path.empty() ? std::optional<std::string>("a sample with no path")
                                : std::nullopt;
  if (const auto* inspect = std::get_if<cli::InspectOptions>(&command))
    return CheckInspectOptions(*inspect);
  return CheckReduceOptions(std::get<cli::ReduceOptions>(command));
}

}  // namespace corvane::fuzz
