#include "batch_harness.h"

#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, whose types it uses.
#include <tlhelp32.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/server_options.h"
#include "test_paths.h"
#include "winapi/utf16.h"

namespace corvane::test_support {
namespace {

namespace fs = std::filesystem;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

std::wstring Quoted(const std::string& arg) {
  return L"\"" + Utf8ToUtf16(arg) + L"\"";
}

std::wstring InTestFolder(const wchar_t* name) {
  return TestFolder() + L"\\" + name;
}

BOOL WINAPI IgnoreCtrlC(DWORD event) {
  return event == CTRL_C_EVENT;
}

// A console of this program's own, shared with the programs it starts, that Ctrl+C can be
// pressed in: the test program runs without one. Wine (8.0) delivers Ctrl+C to every process
// of the console (process group 0) and neither Ctrl+Break nor a chosen group; this program
// ignores it.
void EnsureConsole() {
  static const bool made = [] {
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
           err = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    const bool allocated = AllocConsole();
    // The test's own output still goes where it went.
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
    return allocated;
  }();
  (void)made;
}

constexpr wchar_t kSubstituteExcelProgram[] = L"corvane_substitute_excel.exe";

// Every process (or every one of that program), and the id of the process that started it.
std::vector<std::pair<DWORD, DWORD>> ProcessesAndParents(const wchar_t* program = nullptr) {
  std::vector<std::pair<DWORD, DWORD>> processes;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return processes;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (program == nullptr || _wcsicmp(entry.szExeFile, program) == 0)
      processes.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
  CloseHandle(snapshot);
  return processes;
}

// The processes the root started, those they started, and so on.
std::vector<DWORD> Descendants(DWORD root) {
  const std::vector<std::pair<DWORD, DWORD>> processes = ProcessesAndParents();
  std::vector<DWORD> found = {root};
  for (std::size_t i = 0; i < found.size(); ++i)
    for (const auto& [id, parent] : processes)
      if (parent == found[i] && id != root &&
          std::find(found.begin(), found.end(), id) == found.end())
        found.push_back(id);
  found.erase(found.begin());
  return found;
}

bool EndProcess(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return false;
  const bool ended =
      TerminateProcess(process, 1) && WaitForSingleObject(process, 10'000) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// A run that did not end in time: ends it first, so that it starts nothing more (an Excel it
// lost would be replaced by a new one), then what it started (Wine starts a local server from
// its client; Windows from a service of its own, so any substitute Excel still running is also
// one of the run's: the tests run one at a time), so that no later test meets its Excel or its
// open output files. How many processes of the run's were ended.
int EndHungRun(const PROCESS_INFORMATION& process) {
  int ended = 0;
  if (TerminateProcess(process.hProcess, 1)) ++ended;
  WaitForSingleObject(process.hProcess, 10'000);
  // Those it started still name it as their parent.
  for (DWORD id : Descendants(process.dwProcessId)) ended += EndProcess(id);
  for (const auto& [id, parent] : ProcessesAndParents(kSubstituteExcelProgram))
    ended += EndProcess(id);
  return ended;
}

// Runs the command line with standard output into a file; the exit code and that output.
// With interrupt, presses Ctrl+C once a paused server sets kPausedEventName, and once more a
// little later; whether it did. A run still going after wait is a failure of the test: it is
// ended with everything it started.
std::pair<int, std::string> RunCapturing(const std::wstring& command_line, bool interrupt = false,
                                         bool* interrupted = nullptr,
                                         const std::string* input = nullptr,
                                         std::chrono::milliseconds wait = kRunWait) {
  HANDLE paused = nullptr;
  if (interrupt) {
    EnsureConsole();
    paused = CreateEventW(nullptr, TRUE, FALSE, test_server::kPausedEventName);
  }
  const std::wstring out_file = InTestFolder(L"batch-out.txt");
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileW(out_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Else what the test reads would be an earlier run's.
  EXPECT_NE(out, INVALID_HANDLE_VALUE)
      << "cannot write " << Utf16ToUtf8(out_file) << ": an earlier run still holds it open?";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  // Progress (every status bar text of every run) is not part of what the tests judge.
  const std::wstring err_file = InTestFolder(L"batch-progress.txt");
  HANDLE err = CreateFileW(err_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  startup.hStdError = err;
  startup.hStdInput = nullptr;
  HANDLE in = nullptr;
  if (input != nullptr) {
    const std::wstring in_file = InTestFolder(L"batch-in.txt");
    std::ofstream(fs::path(in_file), std::ios::binary) << *input;
    in = CreateFileW(in_file.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdInput = in;
  }
  PROCESS_INFORMATION process = {};
  std::wstring command = command_line;
  int exit_code = -1;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     TestFolder().c_str(), &startup, &process)) {
    if (paused != nullptr) {
      const HANDLE either[] = {paused, process.hProcess};
      if (WaitForMultipleObjects(2, either, FALSE, 120'000) == WAIT_OBJECT_0 && interrupted) {
        *interrupted = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
        // And again, impatiently, while the runs end.
        Sleep(300);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      }
    }
    const bool ended =
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(wait.count())) == WAIT_OBJECT_0;
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exit_code = static_cast<int>(code);
    if (!ended) {
      const int processes = EndHungRun(process);
      // Where it stood: the last status bar text of its runs.
      std::string progress = FileBytes(Utf16ToUtf8(err_file));
      while (!progress.empty() && progress.back() == '\n') progress.pop_back();
      ADD_FAILURE() << "corvane.exe did not end within " << wait.count() / 1000
                    << " seconds; ended it and what it started (" << processes
                    << " processes): " << Utf16ToUtf8(command_line)
                    << "\nits last progress: " << progress.substr(progress.find_last_of('\n') + 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  if (in != nullptr) CloseHandle(in);
  if (paused != nullptr) CloseHandle(paused);
  return {exit_code, FileBytes(Utf16ToUtf8(out_file))};
}

}  // namespace

nlohmann::json BatchRun::For(const std::string& file_name) const {
  for (const nlohmann::json& object : report) {
    const std::string workbook = object.value("workbook", "");
    if (workbook.size() >= file_name.size() &&
        workbook.compare(workbook.size() - file_name.size(), file_name.size(), file_name) == 0 &&
        (workbook.size() == file_name.size() ||
         workbook[workbook.size() - file_name.size() - 1] == '\\'))
      return object;
  }
  return nlohmann::json::object();
}

namespace {

// The command COM starts the substitute Excel with, as the class lookup of another program
// reads it now (empty when the ProgID or its class is not there).
std::wstring RegisteredServerCommand() {
  CLSID class_id = {};
  if (FAILED(CLSIDFromProgID(Utf8ToUtf16(kTestProgId).c_str(), &class_id))) return L"";
  wchar_t text[64] = {};
  StringFromGUID2(class_id, text, 64);
  const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\LocalServer32";
  wchar_t command[2048] = {};
  DWORD size = sizeof(command);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, command,
                   &size) != ERROR_SUCCESS)
    return L"";
  return command;
}

bool ServerCommandCarries(const std::wstring& command, const std::vector<std::string>& knobs) {
  if (command.find(kSubstituteExcelProgram) == std::wstring::npos) return false;
  std::wstring rest = command.substr(command.find(kSubstituteExcelProgram));
  std::wstring expected;
  for (const std::string& knob : knobs) expected += L" " + Utf8ToUtf16(knob);
  std::erase(rest, L'"');
  return rest == std::wstring(kSubstituteExcelProgram) + expected;
}

}  // namespace

bool RegisterSubstituteExcel(const std::vector<std::string>& knobs) {
  std::wstring command =
      L"\"" + InTestFolder(kSubstituteExcelProgram) + L"\" --register " + Utf8ToUtf16(kTestProgId);
  for (const std::string& knob : knobs) command += L" " + Quoted(knob);
  // What the next corvane.exe starts must be this server with these knobs: a registration that
  // did not take (it once answered "class not registered" right after) is written again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int status = RunProgram(command);
    const std::wstring registered = RegisteredServerCommand();
    if (status == 0 && ServerCommandCarries(registered, knobs)) return true;
    ADD_FAILURE() << "registering the substitute Excel: status " << status << ", COM starts \""
                  << Utf16ToUtf8(registered) << "\"";
  }
  return false;
}

void UnregisterSubstituteExcel() {
  RunProgram(L"\"" + InTestFolder(L"corvane_substitute_excel.exe") + L"\" --unregister " +
             Utf8ToUtf16(kTestProgId));
}

namespace {

// corvane.exe's command line for verb against the substitute Excel, its output_option naming
// output_file (deleted first, so that what the test reads is this run's), then args.
std::wstring CorvaneExeCommand(const wchar_t* verb, const wchar_t* output_option,
                               const std::wstring& output_file,
                               const std::vector<std::string>& args) {
  DeleteFileW(output_file.c_str());
  std::wstring command = L"\"" + InTestFolder(L"corvane.exe") + L"\" " + verb +
                         L" --excel-progid " + Utf8ToUtf16(kTestProgId) + L" " + output_option +
                         L" \"" + output_file + L"\"";
  for (const std::string& arg : args) command += L" " + Quoted(arg);
  return command;
}

BatchRun RunReduce(const std::vector<std::string>& args, bool interrupt,
                   std::chrono::milliseconds wait) {
  const std::wstring report = InTestFolder(L"batch-report.jsonl");
  const std::wstring command = CorvaneExeCommand(L"reduce", L"--report", report, args);
  BatchRun run;
  std::tie(run.exit_code, run.out) =
      RunCapturing(command, interrupt, &run.interrupted, nullptr, wait);
  run.progress = FileBytes(Utf16ToUtf8(InTestFolder(L"batch-progress.txt")));
  std::istringstream lines(FileBytes(Utf16ToUtf8(report)));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) run.report.push_back(nlohmann::json::parse(line, nullptr, false));
  return run;
}

}  // namespace

BatchRun RunCorvaneExe(const std::vector<std::string>& args, std::chrono::milliseconds wait) {
  return RunReduce(args, false, wait);
}

BatchRun RunInterruptedCorvaneExe(const std::vector<std::string>& args) {
  return RunReduce(args, true, kRunWait);
}

int CorvaneExeProcessesLeft() {
  return static_cast<int>(ProcessesAndParents(L"corvane.exe").size());
}

nlohmann::json InspectRun::For(const std::string& file_name) const {
  if (json.is_array())
    for (const nlohmann::json& object : json)
      if (const std::string given = object.value("workbook", "");
          given == file_name || given.ends_with("\\" + file_name))
        return object;
  return nlohmann::json::object();
}

InspectRun RunCorvaneExeInspect(const std::vector<std::string>& args) {
  const std::wstring json = InTestFolder(L"inspect.json");
  const std::wstring command = CorvaneExeCommand(L"inspect", L"--json", json, args);
  InspectRun run;
  std::tie(run.exit_code, run.out) = RunCapturing(command);
  run.json = nlohmann::json::parse(FileBytes(Utf16ToUtf8(json)), nullptr, false);
  return run;
}

std::vector<nlohmann::json> DoctorRun::Findings(const std::string& topic) const {
  std::vector<nlohmann::json> found;
  if (json.is_object())
    for (const nlohmann::json& finding : json["findings"])
      if (finding.value("topic", "") == topic) found.push_back(finding);
  return found;
}

std::vector<nlohmann::json> DoctorRun::Problems() const {
  std::vector<nlohmann::json> found;
  if (json.is_object())
    for (const nlohmann::json& finding : json["findings"])
      if (finding.value("weight", "") == "problem") found.push_back(finding);
  return found;
}

DoctorRun RunCorvaneExeDoctor(const std::vector<std::string>& args, const std::string& input) {
  const std::wstring json = InTestFolder(L"doctor.json");
  DeleteFileW(json.c_str());
  std::wstring command =
      L"\"" + InTestFolder(L"corvane.exe") + L"\" doctor --json \"" + json + L"\"";
  for (const std::string& arg : args) command += L" " + Quoted(arg);
  DoctorRun run;
  std::tie(run.exit_code, run.out) = RunCapturing(command, false, nullptr, &input);
  run.json = nlohmann::json::parse(FileBytes(Utf16ToUtf8(json)), nullptr, false);
  return run;
}

int SubstituteExcelProcessesLeft(int timeout_ms) {
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms);
  for (;;) {
    const int left = static_cast<int>(ProcessesAndParents(kSubstituteExcelProgram).size());
    if (left == 0 || GetTickCount64() > until) return left;
    Sleep(100);
  }
}

std::string FileBytes(const std::string& file_name) {
  std::ifstream in(fs::path(Utf8ToUtf16(file_name)), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(Utf8ToUtf16(folder))))
    if (entry.is_regular_file())
      files[Utf16ToUtf8(fs::relative(entry.path(), fs::path(Utf8ToUtf16(folder))).wstring())] =
          FileBytes(Utf16ToUtf8(entry.path().wstring()));
  return files;
}

}  // namespace corvane::test_support
