// The COM path, timed under Wine: calls per second through host/com's ComDispatch against
// direct IDispatch::Invoke calls with known DISPIDs (the floor), with the DISPID cache doing
// its work and without it; then whole reduction runs on the substitute Excel handed over COM,
// with the GetIDsOfNames calls they make. Google Benchmark is not cross-built, so this program
// times itself: each figure is the best of several rounds of a fixed number of calls.
//
//   com_bench.exe [--quick]      --quick: few calls and the smallest workbook only
//   com_bench.exe --runs FAMILY SIZE   one workbook's row (the program runs itself so)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "bench/com/call_targets.h"
#include "bench/com/counting_dispatch.h"
#include "bench/run_harness.h"
#include "bench/workbooks.h"
#include "host/com/com_dispatch.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_variant.h"
#include "host/excel.h"
#include "platform/win32/win32_file_system.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"

namespace corvane::bench::com {
namespace {

using host::com::ComDispatch;
using host::com::ComPtr;
using host::com::DispatchBridge;
using host::com::UniqueVariant;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;

// Nanoseconds per call of f, the best of kRounds rounds of calls each.
double NanosecondsPerCall(int64_t calls, const std::function<void()>& f) {
  double best = 0;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    for (int64_t i = 0; i < calls; ++i) f();
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    const double each = elapsed.count() / static_cast<double>(calls);
    if (round == 0 || each < best) best = each;
  }
  return best;
}

DISPID IdOf(IDispatch* dispatch, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  dispatch->GetIDsOfNames(IID_NULL, names, 1, 1033, &id);
  return id;
}

// One call of member on dispatch as a client with the DISPID in hand makes it.
void DirectInvoke(IDispatch* dispatch, DISPID id, bool with_args) {
  VARIANT args[2];
  V_VT(&args[0]) = VT_I4;
  V_I4(&args[0]) = 7;
  V_VT(&args[1]) = VT_I4;
  V_I4(&args[1]) = 9;
  DISPPARAMS params = {with_args ? args : nullptr, nullptr, with_args ? 2u : 0u, 0};
  UniqueVariant result;
  dispatch->Invoke(id, IID_NULL, 1033, with_args ? DISPATCH_METHOD : DISPATCH_PROPERTYGET, &params,
                   result.Receive(), nullptr, nullptr);
}

struct Row {
  const char* path;
  const char* how;
  double ns;
};

void PrintCallRows(const char* target, const Row* rows, std::size_t count) {
  const double floor = rows[0].ns;
  for (std::size_t i = 0; i < count; ++i)
    std::printf("| %s | %s | %s | %.0f | %.2f | %.2f |\n", target, rows[i].path, rows[i].how,
                rows[i].ns, 1e3 / rows[i].ns, rows[i].ns / floor);
}

// The per-call figures over one IDispatch. make_fresh gives a new wrapper of the same host
// object, so that a ComDispatch starts with nothing cached.
void TimeCalls(const char* target, const ComPtr<IDispatch>& dispatch, int64_t calls) {
  const DISPID value_id = IdOf(dispatch.get(), L"Value");
  const DISPID max_id = IdOf(dispatch.get(), L"Max");
  const host::Object wrapped = ComDispatch::Wrap(dispatch);
  IDispatch* raw = dispatch.get();

  const Row get_rows[] = {
      {"IDispatch::Invoke, DISPID known", "get Value",
       NanosecondsPerCall(calls, [&] { DirectInvoke(raw, value_id, false); })},
      {"GetIDsOfNames + Invoke each call", "get Value",
       NanosecondsPerCall(calls, [&] { DirectInvoke(raw, IdOf(raw, L"Value"), false); })},
      {"ComDispatch, DISPID cache on", "get Value",
       NanosecondsPerCall(calls, [&] { host::Get(wrapped, "Value"); })},
      {"ComDispatch, cache off (new wrapper per call)", "get Value",
       NanosecondsPerCall(calls, [&] { host::Get(ComDispatch::Wrap(dispatch), "Value"); })},
  };
  PrintCallRows(target, get_rows, std::size(get_rows));
  const Row method_rows[] = {
      {"IDispatch::Invoke, DISPID known", "Max(7, 9)",
       NanosecondsPerCall(calls, [&] { DirectInvoke(raw, max_id, true); })},
      {"ComDispatch, DISPID cache on", "Max(7, 9)",
       NanosecondsPerCall(calls,
                          [&] {
                            host::Call(wrapped, "Max", {7, 9});
                          })},
  };
  PrintCallRows(target, method_rows, std::size(method_rows));
}

// A fresh folder under the temporary folder, as the host names it.
std::string MakeFolder(const std::string& leaf) {
  wchar_t temp[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, temp);
  std::filesystem::path folder = std::filesystem::path(std::wstring(temp, length)) / leaf;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string name = folder.string();
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  return name;
}

struct RunFigures {
  double seconds = 0;
  bool finished = false;
  BoundaryCounts counts;
};

// One reduction of the workbook on the sim: directly, or handed over COM as Excel hands
// itself to an add-in (the sim presented as IDispatch, the run's side a ComDispatch).
RunFigures TimeRun(const std::string& text, const std::string& folder, bool over_com) {
  const std::string file_name = folder + "\\Bloated.xls";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  sim::WriteFileAtomically(file_name, text);
  sim::Excel excel;
  excel.OpenWorkbook(file_name);
  platform::win32::Win32FileSystem files;

  RunFigures figures;
  host::Object app = excel.Application();
  if (over_com) app = ComDispatch::Wrap(CountCalls(DispatchBridge::Present(app), figures.counts));
  const auto start = Clock::now();
  const RunResult result = ReduceActiveWorkbook(host::Application(app), files);
  figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  figures.finished = result.finished;
  if (!result.finished)
    std::fprintf(stderr, "com_bench: run failed: %s\n", result.last_message.c_str());
  return figures;
}

constexpr int kRunRounds = 3;

// The child: one workbook, reduced kRunRounds times each way, in a process whose DISPID
// cache starts empty; the counts are those of the first run over COM.
bool TimeRunsOf(Family family, int32_t size) {
  const std::string folder =
      MakeFolder("corvane-com-bench-" + std::to_string(GetCurrentProcessId()));
  const std::string text = sim::WorkbookJson(MakeWorkbook(family, size));
  RunFigures first_com;
  double direct = 0;
  double com = 0;
  bool finished = true;
  for (int round = 0; round < kRunRounds; ++round) {
    RunFigures over_com = TimeRun(text, folder, true);
    const RunFigures on_sim = TimeRun(text, folder, false);
    finished = finished && over_com.finished && on_sim.finished;
    if (round == 0 || on_sim.seconds < direct) direct = on_sim.seconds;
    if (round == 0 || over_com.seconds < com) com = over_com.seconds;
    if (round == 0) first_com = std::move(over_com);
  }
  std::filesystem::remove_all(folder);
  std::printf("| %s %d | %.1f ms | %.1f ms | %.0f %% | %lld | %lld | %zu | %zu |\n",
              FamilyName(family), size, direct * 1e3, com * 1e3, 100 * (com - direct) / com,
              static_cast<long long>(first_com.counts.invokes),
              static_cast<long long>(first_com.counts.get_ids_calls), first_com.counts.names.size(),
              first_com.counts.typed_names.size());
  std::fflush(stdout);
  return finished;
}

// Starts this program again for one workbook and waits for it.
bool RunChild(Family family, int32_t size) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --runs " +
                         std::filesystem::path(FamilyName(family)).wstring() + L" " +
                         std::to_wstring(size);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status == 0;
}

struct Case {
  Family family;
  int32_t size;
};
constexpr Case kQuickCases[] = {{Family::kSheets, 10}};
constexpr Case kFullCases[] = {
    {Family::kSheets, 10},      {Family::kSheets, 100},          {Family::kSheets, 1000},
    {Family::kNames, 1000},     {Family::kNames, 100000},        {Family::kComponents, 10},
    {Family::kComponents, 500}, {Family::kFormattedRows, 10000}, {Family::kFormattedRows, 1000000}};

bool TimeRuns(bool quick) {
  std::printf(
      "\n| workbook | run on the sim | run over COM | COM's share | Invoke calls | "
      "GetIDsOfNames calls | distinct names | distinct type.name pairs |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|\n");
  std::fflush(stdout);
  bool all_finished = true;
  if (quick)
    for (const Case& c : kQuickCases) all_finished = RunChild(c.family, c.size) && all_finished;
  else
    for (const Case& c : kFullCases) all_finished = RunChild(c.family, c.size) && all_finished;
  return all_finished;
}

}  // namespace
}  // namespace corvane::bench::com

int main(int argc, char** argv) {
  using namespace corvane::bench::com;
  if (FAILED(OleInitialize(nullptr))) return 2;
  if (argc == 4 && std::strcmp(argv[1], "--runs") == 0) {
    const std::optional<corvane::bench::Family> family = corvane::bench::FamilyNamed(argv[2]);
    const bool finished = family && TimeRunsOf(*family, std::atoi(argv[3]));
    OleUninitialize();
    return finished ? 0 : 1;
  }
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int64_t calls = quick ? 1000 : 1000000;
  std::printf(
      "| host | path | call | ns per call | million calls per second | vs the floor |\n"
      "|---|---|---|---:|---:|---:|\n");
  TimeCalls("hand-written IDispatch", MakeFixedDispatch(), calls);
  TimeCalls("host object through the bridge", DispatchBridge::Present(MakeValueObject()),
            calls / 4);
  const bool finished = TimeRuns(quick);
  OleUninitialize();
  return finished ? 0 : 1;
}
