// Running corvane.exe against the substitute Excel served out of process, as its tests do.
#pragma once

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace corvane::test_support {

inline constexpr char kTestProgId[] = "Corvane.SubstituteExcel";

// How long the harness waits for a run of corvane.exe. One still going then is a failure of its
// test (a batch never hangs): it is ended, with the Excel and whatever else it started, so that
// the tests after it meet none of them.
inline constexpr std::chrono::milliseconds kRunWait{300'000};

// (Re-)registers corvane_substitute_excel.exe under kTestProgId with these misbehaviours
// ("--busy", "B.xls:20:3", ...); true when it worked.
bool RegisterSubstituteExcel(const std::vector<std::string>& knobs = {});
void UnregisterSubstituteExcel();

struct BatchRun {
  int exit_code = -1;
  bool interrupted = false;            // the harness sent Ctrl+C (RunInterruptedCorvaneExe)
  std::string out;                     // standard output: the lines and the summary
  std::string progress;                // standard error: "NAME: status bar text" lines
  std::vector<nlohmann::json> report;  // --report, one object per workbook
  // The report's object for a workbook of this file name; an empty object when none.
  nlohmann::json For(const std::string& file_name) const;
};

// Runs corvane.exe reduce --excel-progid kTestProgId --report ... with these further
// arguments, from the test program's folder, and waits for it (up to wait).
BatchRun RunCorvaneExe(const std::vector<std::string>& args,
                       std::chrono::milliseconds wait = kRunWait);
// The same, pressing Ctrl+C in its console as soon as a server registered with --pause
// pauses in the middle of a run, and a second time 300 ms later.
BatchRun RunInterruptedCorvaneExe(const std::vector<std::string>& args);

struct InspectRun {
  int exit_code = -1;
  std::string out;      // standard output: a summary line per workbook
  nlohmann::json json;  // --json: an array, one object per workbook
  // The object for a workbook of this file name; an empty object when none.
  nlohmann::json For(const std::string& file_name) const;
};

// Runs corvane.exe inspect --excel-progid kTestProgId --json FILE (in the test program's folder)
// with these further arguments, and waits for it.
InspectRun RunCorvaneExeInspect(const std::vector<std::string>& args);

struct DoctorRun {
  int exit_code = -1;
  std::string out;      // standard output: the readable report
  nlohmann::json json;  // --json: the same report
  // The findings of a topic ("load-behavior", ...), and those that are problems.
  std::vector<nlohmann::json> Findings(const std::string& topic) const;
  std::vector<nlohmann::json> Problems() const;
};

// Runs corvane.exe doctor --json FILE (in the test program's folder) with these further
// arguments, input on its standard input, and waits for it.
DoctorRun RunCorvaneExeDoctor(const std::vector<std::string>& args, const std::string& input = "");

// Waits up to timeout_ms until no corvane_substitute_excel.exe process is left; how many
// are left then.
int SubstituteExcelProcessesLeft(int timeout_ms = 10000);
// How many corvane.exe processes are running now.
int CorvaneExeProcessesLeft();

// A file's bytes ("" when it cannot be read), and every file of a folder with its bytes.
std::string FileBytes(const std::string& file_name);
std::map<std::string, std::string> FolderFiles(const std::string& folder);

}  // namespace corvane::test_support
