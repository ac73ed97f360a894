// corvane: the Corvane add-in driven against the substitute Excel from a terminal.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "cli/inspect_command.h"
#include "cli/options.h"
#include "cli/progress_line.h"
#include "cli/reduce_command.h"
#include "cli/sample_command.h"
#include "command_line/argument_reader.h"
#include "platform/posix/regular_file.h"

namespace {

using namespace corvane::cli;
using corvane::command_line::kBadUsageStatus;

int Run(const Command& command) {
  if (const auto* help = std::get_if<HelpRequest>(&command)) {
    std::cout << HelpText(help->topic);
    return 0;
  }
  if (std::holds_alternative<VersionRequest>(command)) {
    std::cout << VersionText();
    return 0;
  }
  if (const auto* sample = std::get_if<SampleOptions>(&command)) {
    try {
      WriteSampleWorkbook(*sample, std::cout);
    } catch (const corvane::platform::RegularFileError& failure) {
      std::cerr << "corvane: cannot write the sample " << failure.what() << '\n';
      return kBadUsageStatus;
    }
    return 0;
  }
  if (const auto* inspect = std::get_if<InspectOptions>(&command))
    return RunInspectCommand(*inspect, std::cout, std::cerr);
  const Terminal terminal{std::cout,
                          std::cerr,
                          std::cin,
                          isatty(STDIN_FILENO) == 1,
                          IsTerminal(STDERR_FILENO),
                          TerminalColumns(STDERR_FILENO)};
  return RunReduceCommand(std::get<ReduceOptions>(command), terminal);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (`corvane ... | head`) must not end the program half-way through a
  // run: writes to it fail quietly instead, and the run goes on to its end.
  signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  try {
    return Run(ParseCommandLine(args));
  } catch (const UsageError& error) {
    std::cerr << "corvane: " << error.what() << '\n';
    return kBadUsageStatus;
  } catch (const StartError& error) {
    std::cerr << "corvane: " << error.what() << '\n';
    return kBadUsageStatus;
  } catch (const std::exception& error) {
    std::cerr << "corvane: " << error.what() << '\n';
    return 1;
  }
}
