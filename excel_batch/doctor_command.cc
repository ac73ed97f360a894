#include "excel_batch/doctor_command.h"

#include <filesystem>
#include <fstream>

#include "command_line/argument_reader.h"
#include "command_line/shared_options.h"
#include "excel_batch/doctor_excel.h"
#include "excel_batch/doctor_installation.h"
#include "excel_batch/doctor_repair.h"
#include "excel_batch/doctor_report.h"
#include "excel_batch/text_file.h"
#include "reduce/failure.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using command_line::UsageError;

const std::string kHelp = command_line::Joined({
    "Usage: corvane doctor [OPTIONS]\n"
    "Says why Corvane may not appear in Excel: reads Windows' and Excel's settings (the Excel\n"
    "installations and their bitness, Corvane's registration and add-in entry, Excel's\n"
    "disabled items, \"Trust access to the VBA project object model\", the policies that\n"
    "block add-ins, administrator rights, OneDrive and SharePoint folders) and says for each\n"
    "what was seen, what it means and what to do. Changes nothing unless --fix is given.\n"
    "\n"
    "  --excel                       also starts an Excel of its own (invisible, alerts off,\n"
    "                                macros disabled) and checks, on scratch workbooks in a\n"
    "                                temporary folder, that it behaves as Corvane assumes\n"
    "  --fix                         turns the add-in back on: LoadBehavior 3 and Corvane's\n"
    "                                disabled items removed, nothing else; asks first\n"
    "  --yes                         --fix without asking\n"
    "  --json FILE                   writes the report as JSON too\n",
    kExcelProgIdHelp,
    kBusyLimitHelp,
    command_line::kHelpHelp,
    "\n"
    "Exit status: 0 nothing wrong, 1 something is wrong or Excel differs, 2 bad usage or the\n"
    "doctor could not run.\n",
});

// Asks in and out whether to make the repairs; only "y" or "yes" agrees.
bool Agrees(const std::vector<std::string>& planned, std::istream& in, std::ostream& out) {
  out << "corvane doctor --fix would:\n";
  for (const std::string& line : planned) out << "    " << line << '\n';
  out << "Make these changes? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(in, answer)) {
    out << "\n(no answer: nothing changed)\n";
    return false;
  }
  while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

void RepairIfAsked(const DoctorOptions& options, DoctorReport& report, std::istream& in,
                   std::ostream& out) {
  if (!options.fix) return;
  const std::vector<std::string> planned = PlannedRepairs();
  if (planned.empty()) {
    report.repairs.push_back(
        "nothing to repair: LoadBehavior is 3 and no disabled item names "
        "Corvane");
    return;
  }
  if (!options.yes && !Agrees(planned, in, out)) {
    report.repairs.push_back("nothing changed: the repair was declined");
    return;
  }
  report.repairs = Repair();
}

}  // namespace

std::optional<DoctorOptions> ParseDoctorCommandLine(std::span<const std::string> args) {
  DoctorOptions options;
  std::optional<std::string> prog_id;
  std::optional<int> busy_seconds;
  const std::vector<std::string_view> views(args.begin(), args.end());
  command_line::ArgumentReader reader(views);
  while (!reader.Done()) {
    const std::string_view arg = reader.Next();
    if (arg == "--help") {
      return std::nullopt;
    } else if (arg == "--excel") {
      reader.Flag(arg, options.excel);
    } else if (arg == "--fix") {
      reader.Flag(arg, options.fix);
    } else if (arg == "--yes") {
      reader.Flag(arg, options.yes);
    } else if (arg == "--json") {
      command_line::SetOnce(options.json,
                            std::string(command_line::FileName(arg, reader.Value(arg))), arg);
    } else if (arg == "--excel-progid") {
      command_line::SetOnce(prog_id, std::string(ExcelProgId(reader.Value(arg))), arg);
    } else if (arg == "--busy-limit") {
      busy_seconds = command_line::NumberFromOneTo(arg, reader.Value(arg), kMostBusySeconds);
    } else {
      // Named without what follows an "=", as "--name=value" is.
      throw UsageError("unknown argument '" + std::string(arg.substr(0, arg.find('='))) +
                       "' (see corvane doctor --help)");
    }
  }
  if (options.yes && !options.fix) throw UsageError("--yes is an option of --fix");
  if (prog_id) options.excel_prog_id = *prog_id;
  if (busy_seconds) options.busy_limit = std::chrono::seconds(*busy_seconds);
  return options;
}

std::string_view DoctorHelpText() {
  return kHelp;
}

int RunDoctor(const DoctorOptions& options, std::istream& in, std::ostream& out,
              std::ostream& err) {
  DoctorReport report;
  try {
    RepairIfAsked(options, report, in, out);
    report.findings = InstallationFindings();
    if (options.excel) CheckExcel(options.excel_prog_id, options.busy_limit, report);
  } catch (...) {
    err << "corvane: the doctor could not finish: " << reduce::CaughtFailure().description << '\n';
    return kDoctorCouldNotRun;
  }
  WriteDoctorText(report, out);
  int status = DoctorStatus(report);
  if (options.json) {
    if (!WriteTextFile(*options.json, DoctorJson(report))) {
      err << "corvane: cannot write " << *options.json << '\n';
      status = kDoctorCouldNotRun;
    }
  }
  return status;
}

}  // namespace corvane::excel_batch
