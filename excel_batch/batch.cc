#include "excel_batch/batch.h"

#include <objbase.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "excel_batch/folder_schedule.h"
#include "excel_batch/run_leftovers.h"
#include "excel_batch/time_limit.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

using nlohmann::ordered_json;

std::string Kb(const std::optional<int32_t>& kb) {
  return kb ? std::to_string(*kb) + " KB" : "? KB";
}

ordered_json Number(const std::optional<int32_t>& value) {
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

// One worker: its apartment, its message filter, its Excel.
class Worker {
 public:
  Worker(const BatchOptions& options, const std::vector<std::string>& files,
         BatchInterruption& interruption, TimeLimit& time_limit,
         std::vector<std::optional<WorkbookResult>>& results, FolderSchedule& schedule,
         std::mutex& output, std::ostream& out, std::ostream& err)
      : options_(options),
        files_(files),
        interruption_(interruption),
        time_limit_(time_limit),
        results_(results),
        schedule_(schedule),
        output_(output),
        out_(out),
        err_(err),
        filter_(BusyPolicy(options.busy_limit)) {}

  void Run() {
    const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IMessageFilter* previous = nullptr;
    if (initialised) CoRegisterMessageFilter(&filter_, &previous);
    // Once interrupted, no new workbook is taken.
    while (const std::optional<std::size_t> index =
               schedule_.Take([this] { return interruption_.Raised(); })) {
      results_[*index] = One(files_[*index]);
      schedule_.Done(*index);
      std::lock_guard lock(output_);
      out_ << ResultLine(*results_[*index]) << '\n' << std::flush;
    }
    QuitWithin(time_limit_, excel_);  // in this apartment
    if (initialised) {
      CoRegisterMessageFilter(previous, nullptr);
      CoUninitialize();
    }
  }

 private:
  WorkbookResult One(const std::string& file) {
    if (excel_ == nullptr || excel_->gone()) {
      excel_.reset();
      try {
        excel_ = ExcelInstance::Start(options_.excel_prog_id, BusyPolicy(options_.busy_limit));
      } catch (...) {
        return NotStarted(file, reduce::CaughtFailure());
      }
    }
    const std::string name = file.substr(file.find_last_of('\\') + 1);
    const FolderBeforeRun before(file);
    WorkbookResult result;
    bool timed_out = false;
    {
      const TimeLimit::Watch watch(time_limit_, excel_->process());
      result = ReduceWorkbook(*excel_, file, options_, interruption_, [&](const std::string& text) {
        std::lock_guard lock(output_);
        err_ << name << ": " << text << '\n' << std::flush;
      });
      timed_out = watch.Expired();
    }
    if (timed_out) {
      // Gone for good, its files closed, before anything of the run's is removed.
      excel_->process()->End();
      excel_->MarkGone();
      MarkTimedOut(result, time_limit_.limit());
    }
    if (result.excel_gone) AfterExcelWasLost(before, result);
    return result;
  }

  // The run could not finish its exit block without Excel: say what its file holds, and
  // remove the temporary copy and its backup that it made.
  static void AfterExcelWasLost(const FolderBeforeRun& before, WorkbookResult& result) {
    result.file_holds = before.WhatTheFileHolds(result.transcript.status_bar);
    result.message += "; " + FileHoldsText(*result.file_holds);
    for (const std::string& left : before.RemoveRunFiles())
      result.message += "; the run's file " + left + " could not be removed";
  }

  const BatchOptions& options_;
  const std::vector<std::string>& files_;
  BatchInterruption& interruption_;
  TimeLimit& time_limit_;
  std::vector<std::optional<WorkbookResult>>& results_;
  FolderSchedule& schedule_;
  std::mutex& output_;
  std::ostream& out_;
  std::ostream& err_;
  BusyMessageFilter filter_;
  std::unique_ptr<ExcelInstance> excel_;
};

// One line per workbook in a file, in the order of the workbooks; false when it could not be
// written, with the reason on err.
template <typename Line>
bool WriteLines(const std::string& file_name,
                const std::vector<std::optional<WorkbookResult>>& results, Line line,
                std::ostream& err) {
  std::ofstream file(std::filesystem::path(winapi::Utf8ToUtf16(file_name)), std::ios::trunc);
  for (const std::optional<WorkbookResult>& result : results)
    if (result) file << line(*result);
  file.close();
  if (file) return true;
  err << "corvane: cannot write " << file_name << '\n';
  return false;
}

}  // namespace

std::string ResultLine(const WorkbookResult& result) {
  return result.file.substr(result.file.find_last_of('\\') + 1) + "  " + Kb(result.size_before_kb) +
         " -> " + Kb(result.size_after_kb) + "  " + cli::OutcomeName(result.outcome) + "  " +
         result.message;
}

std::string ReportJson(const WorkbookResult& result) {
  ordered_json object = {
      {"workbook", result.file},
      {"outcome", cli::OutcomeName(result.outcome)},
      {"sizeBeforeKb", Number(result.size_before_kb)},
      {"sizeAfterKb", Number(result.size_after_kb)},
      {"message", result.message},
      {"errorNumber", result.failure.number},
      {"errorDescription", result.failure.description},
      {"excelLost", result.excel_gone},
      {"timedOut", result.timed_out},
      {"fileHolds",
       result.file_holds ? ordered_json(FileHoldsName(*result.file_holds)) : ordered_json(nullptr)},
      {"hostCalls", result.host_calls}};
  return object.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

int RunBatch(const BatchOptions& options, const std::vector<std::string>& files,
             BatchInterruption& interruption, std::ostream& out, std::ostream& err) {
  // A workbook not taken before an interruption has no result.
  std::vector<std::optional<WorkbookResult>> results(files.size());
  FolderSchedule schedule(files);
  std::mutex output;
  const std::size_t jobs =
      std::min<std::size_t>(options.jobs, std::max<std::size_t>(files.size(), 1));
  TimeLimit time_limit(options.time_limit);
  std::vector<std::unique_ptr<Worker>> workers;
  for (std::size_t i = 0; i < jobs; ++i)
    workers.push_back(std::make_unique<Worker>(options, files, interruption, time_limit, results,
                                               schedule, output, out, err));
  std::vector<std::thread> threads;
  for (auto& worker : workers) threads.emplace_back([&worker] { worker->Run(); });
  for (std::thread& thread : threads) thread.join();

  int counts[4] = {};
  std::size_t not_started = 0;
  for (const std::optional<WorkbookResult>& result : results)
    if (result)
      ++counts[static_cast<int>(result->outcome)];
    else
      ++not_started;
  using reduce::Outcome;
  out << results.size() << " workbooks: " << counts[static_cast<int>(Outcome::kCompleted)]
      << " completed, " << counts[static_cast<int>(Outcome::kRefused)] << " refused, "
      << counts[static_cast<int>(Outcome::kDeclined)] << " declined, "
      << counts[static_cast<int>(Outcome::kFailed)] << " failed";
  if (not_started > 0) out << ", " << not_started << " not started";
  out << '\n';

  bool written = true;
  if (options.report) written = WriteLines(*options.report, results, ReportJson, err) && written;
  if (options.transcript)
    written =
        WriteLines(
            *options.transcript, results,
            [](const WorkbookResult& result) { return cli::ToJson(result.transcript); }, err) &&
        written;
  if (!written) return 2;
  if (counts[static_cast<int>(Outcome::kFailed)] > 0) return 1;
  if (counts[static_cast<int>(Outcome::kRefused)] + counts[static_cast<int>(Outcome::kDeclined)] >
      0)
    return 3;
  return 0;
}

}  // namespace corvane::excel_batch
