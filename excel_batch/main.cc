// corvane.exe: reduces a folder of workbooks through the user's own Excel, out of process and
// unattended, with the add-in's own run.
#include <windows.h>

#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "command_line/argument_reader.h"
#include "excel_batch/batch.h"
#include "excel_batch/console_interrupt.h"
#include "excel_batch/doctor_command.h"
#include "excel_batch/inspect_batch.h"
#include "excel_batch/workbook_files.h"
#include "winapi/utf16.h"

namespace {

using corvane::command_line::kBadUsageStatus;
using corvane::command_line::UsageError;
using namespace corvane::excel_batch;

std::vector<std::string> Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(corvane::winapi::Utf16ToUtf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace

int main() {
  // Texts are UTF-8 inside; the console shows them as such.
  SetConsoleOutputCP(CP_UTF8);
  try {
    const std::vector<std::string> args = Arguments();
    if (!args.empty() && args[0] == "doctor") {
      const auto doctor = ParseDoctorCommandLine(std::span(args).subspan(1));
      if (!doctor) {
        std::cout << DoctorHelpText();
        return 0;
      }
      return RunDoctor(*doctor, std::cin, std::cout, std::cerr);
    }
    const auto command = ParseBatchCommandLine(args);
    if (const BatchHelp* help = std::get_if<BatchHelp>(&command)) {
      std::cout << (help->inspect ? InspectHelpText() : BatchHelpText());
      return 0;
    }
    const BatchOptions& options = std::get<BatchOptions>(command);
    const std::vector<std::string> files = WorkbookFiles(options.paths, options.recurse);
    // Nothing to stop midway: an inspection changes nothing.
    if (options.inspect) return RunBatchInspect(options, files, std::cout, std::cerr);
    // From here on Ctrl+C does not end the program: the runs meet it as Excel's Ctrl+Break.
    BatchInterruption interruption;
    const ConsoleControlHandler handler(interruption);
    const int status = RunBatch(options, files, interruption, std::cout, std::cerr);
    if (!interruption.Raised()) return status;
    std::cerr
        << "corvane: interrupted by " << ConsoleEventName(interruption.Event())
        << "; the runs in progress were stopped and the Excels it started were told to quit\n";
    return kInterruptedStatus;
  } catch (const UsageError& error) {
    std::cerr << "corvane: " << error.what() << '\n';
    return kBadUsageStatus;
  } catch (const std::exception& error) {
    std::cerr << "corvane: " << error.what() << '\n';
    return 1;
  }
}
