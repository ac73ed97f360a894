#include "cli/batch_command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <thread>

#include "cli/interrupt_signals.h"
#include "cli/progress_line.h"
#include "cli/reduction_summary.h"
#include "cli/run_setup.h"
#include "host/workbook_file_name.h"
#include "platform/posix/regular_file.h"
#include "sim/excel_texts.h"

extern char** environ;

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The options a batch hands on to the run of each workbook.
std::vector<std::string> RunArguments(const ReduceOptions& options) {
  std::vector<std::string> args = {"reduce", "--batch-child"};
  if (options.remove_excess_formatting) args.push_back("--remove-excess-formatting");
  if (options.clean_code_modules) args.push_back("--clean-code-modules");
  if (options.answer) args.push_back(*options.answer ? "--yes" : "--no");
  if (options.keep_original) args.push_back("--keep-original");
  if (!options.check) args.push_back("--no-check");
  if (options.calculation)
    args.push_back(*options.calculation == -4135 ? "--calculation=manual"
                                                 : "--calculation=automatic");
  if (options.reference_style)
    args.push_back(*options.reference_style == 1 ? "--reference-style=a1"
                                                 : "--reference-style=r1c1");
  if (options.decimal_separator)
    args.push_back(std::string("--decimal-separator=") + *options.decimal_separator);
  if (options.excel_language)
    args.push_back(*options.excel_language == sim::ExcelLanguage::kGerman ? "--excel-language=de"
                                                                          : "--excel-language=en");
  if (options.vba_access_trusted)
    args.push_back(*options.vba_access_trusted ? "--vba-access=trusted" : "--vba-access=untrusted");
  if (options.inject_failure)
    args.push_back("--inject-failure=" + std::to_string(options.inject_failure->call) + ":" +
                   std::to_string(options.inject_failure->number) + ":" +
                   options.inject_failure->description);
  if (options.inject_save_fault)
    args.push_back("--inject-save-fault=" + std::string(SaveFaultWord(*options.inject_save_fault)));
  return args;
}

std::string ThisProgram() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string("corvane") : self.string();
}

// A private folder of its own for one run's report and transcript, removed with them.
class Scratch {
 public:
  Scratch() {
    std::string name = (fs::temp_directory_path() / "corvane-batch-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    folder_ = name;
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  fs::path Native(const std::string& name) const { return folder_ / name; }

 private:
  fs::path folder_;
};

struct Child {
  pid_t pid = -1;
  int err = -1;  // the read end of its standard error
};

// Starts a run with standard input and output on /dev/null and standard error into a pipe.
Child Spawn(const std::string& program, const std::vector<std::string>& args) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  std::vector<char*> argv;
  std::vector<std::string> texts = {program};
  texts.insert(texts.end(), args.begin(), args.end());
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  Child child;
  const int failed =
      posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (failed != 0) {
    close(pipe_ends[0]);
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
  child.err = pipe_ends[0];
  return child;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

struct Result {
  WorkbookSummary summary;
  std::string report_line;  // as the run wrote it, or made here for a workbook not run
};

class Batch {
 public:
  Batch(const ReduceOptions& options, std::vector<std::string> files, Terminal terminal,
        host::InterruptFlag& interrupt)
      : options_(options),
        files_(std::move(files)),
        terminal_(terminal),
        interrupt_(interrupt),
        results_(files_.size()),
        progress_(terminal.err, terminal.err_is_terminal, terminal.err_columns),
        program_(ThisProgram()),
        args_(RunArguments(options)) {}

  int Run() {
    const std::size_t jobs =
        std::min<std::size_t>(options_.jobs, std::max<std::size_t>(files_.size(), 1));
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < jobs; ++i) workers.emplace_back([this] { Work(); });
    for (std::thread& worker : workers) worker.join();
    progress_.Clear();
    return Finish();
  }

 private:
  // The next workbook whose folder no other run is in, waiting while every one left is.
  std::optional<std::size_t> Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (interrupt_.Cause() != 0) return std::nullopt;
      bool any_left = false;
      for (std::size_t i = 0; i < files_.size(); ++i) {
        if (taken_.contains(i)) continue;
        any_left = true;
        const std::string folder = fs::path(files_[i]).parent_path().string();
        if (busy_folders_.contains(folder)) continue;
        taken_.insert(i);
        busy_folders_.insert(folder);
        return i;
      }
      if (!any_left) return std::nullopt;
      changed_.wait_for(lock, std::chrono::milliseconds(200));
    }
  }

  void Release(std::size_t index) {
    std::lock_guard lock(mutex_);
    busy_folders_.erase(fs::path(files_[index]).parent_path().string());
    changed_.notify_all();
  }

  void Work() {
    while (const std::optional<std::size_t> index = Take()) {
      Result result = RunOne(*index);
      Release(*index);
      std::lock_guard lock(output_);
      progress_.Clear();
      ++done_;
      terminal_.out << SummaryLine(result.summary) << '\n' << std::flush;
      results_[*index] = std::move(result);
    }
  }

  void Progress(const std::string& name, const std::string& line) {
    std::lock_guard lock(output_);
    if (!progress_.in_place()) {
      if (!options_.quiet || line.starts_with("corvane: "))
        terminal_.err << name << ": " << line << '\n' << std::flush;
      return;
    }
    if (line.starts_with("corvane: ")) {
      progress_.Clear();
      terminal_.err << name << ": " << line << '\n' << std::flush;
      return;
    }
    if (options_.quiet) return;
    progress_.SetFileCount(done_, static_cast<int64_t>(files_.size()));
    progress_.SetTotals(totals_[name]);
    progress_.SetPrefix(name + ": ");
    progress_.Show(line);
  }

  Result RunOne(std::size_t index) {
    const std::string& file = files_[index];
    const std::string name = fs::path(file).filename().string();
    const Scratch scratch;
    const std::string report = scratch.Native("report.jsonl").string();
    std::vector<std::string> args = args_;
    args.push_back("--report=" + report);
    if (options_.transcript) args.push_back("--transcript=" + scratch.Native("t.json").string());
    args.push_back("--");
    args.push_back(file);

    Result result;
    result.summary.workbook = file;
    std::string last_error;
    int status = 1;
    try {
      const Child child = Spawn(program_, args);
      std::string pending;
      bool forwarded = false;
      char buffer[4096];
      for (;;) {
        if (!forwarded && interrupt_.Cause() != 0) {
          // A signal to this program alone (SIGTERM from a service manager): the run hears it.
          kill(child.pid, interrupt_.Cause());
          forwarded = true;
        }
        pollfd waiting{child.err, POLLIN, 0};
        if (poll(&waiting, 1, 200) == 0) continue;
        const ssize_t got = read(child.err, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
          std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (line.starts_with("corvane: ")) last_error = line.substr(9);
          if (line.starts_with("corvane-totals: ")) {
            ProgressTotals totals;
            std::sscanf(line.c_str() + 16, "%ld %ld %ld", &totals.worksheets, &totals.names,
                        &totals.modules);
            std::lock_guard lock(output_);
            totals_[name] = totals;
            continue;
          }
          Progress(name, line);
        }
      }
      close(child.err);
      status = WaitFor(child.pid);
    } catch (const std::exception& failure) {
      last_error = failure.what();
    }
    std::optional<std::string> line;
    try {
      line = platform::ReadRegularFile(report);
    } catch (const platform::RegularFileError&) {
    }
    if (options_.transcript)
      if (std::optional<std::string> text = platform::ReadRegularFile(scratch.Native("t.json")))
        transcripts_[index] = *text;
    if (line && !line->empty()) {
      const json object = json::parse(*line, nullptr, false);
      if (!object.is_discarded()) {
        FillSummary(object, result.summary);
        result.report_line = *line;
        return result;
      }
    }
    // No report: the run did not start (the substitute Excel refused the file, or bad input)
    // or it was killed. A workbook never opened is as it was.
    result.summary.outcome = status == 2 ? Outcome::kRefused : Outcome::kFailed;
    result.summary.message = last_error.empty()
                                 ? "the run ended with exit status " + std::to_string(status)
                                 : last_error;
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (!error)
      result.summary.bytes_before = result.summary.bytes_after = static_cast<int64_t>(size);
    result.summary.verdict = Verdict::kUnchanged;
    result.report_line = ReportLine(result.summary);
    return result;
  }

  static void FillSummary(const json& object, WorkbookSummary& summary) {
    const std::string outcome = object.value("outcome", "failed");
    summary.outcome = outcome == "completed"  ? Outcome::kCompleted
                      : outcome == "refused"  ? Outcome::kRefused
                      : outcome == "declined" ? Outcome::kDeclined
                                              : Outcome::kFailed;
    if (object["bytesBefore"].is_number())
      summary.bytes_before = object["bytesBefore"].get<int64_t>();
    if (object["bytesAfter"].is_number()) summary.bytes_after = object["bytesAfter"].get<int64_t>();
    if (object["removed"].is_object()) {
      const json& removed = object["removed"];
      summary.removed = Removed{
          removed.value("rowsCleared", int64_t{0}), removed.value("worksheetsCleared", int64_t{0}),
          removed.value("refNamesDropped", int64_t{0}), removed.value("namesKept", int64_t{0}),
          removed.value("compiledBytesDropped", int64_t{0})};
    }
    const std::string check = object.value("check", "off");
    for (Verdict verdict : {Verdict::kPassed, Verdict::kRestored, Verdict::kUnchanged,
                            Verdict::kOff, Verdict::kNotRead})
      if (check == VerdictName(verdict)) summary.verdict = verdict;
    summary.message = object.value("message", "");
  }

  int Finish() {
    int counts[4] = {};
    std::size_t not_started = 0;
    int64_t before = 0, after = 0;
    for (const std::optional<Result>& result : results_) {
      if (!result) {
        ++not_started;
        continue;
      }
      ++counts[static_cast<int>(result->summary.outcome)];
      before += result->summary.bytes_before.value_or(0);
      after += result->summary.bytes_after.value_or(0);
    }
    auto count = [&](Outcome outcome) { return counts[static_cast<int>(outcome)]; };
    std::ostream& out = terminal_.out;
    out << results_.size() << " workbooks: " << count(Outcome::kCompleted) << " completed, "
        << count(Outcome::kRefused) << " refused, " << count(Outcome::kDeclined) << " declined, "
        << count(Outcome::kFailed) << " failed";
    if (not_started > 0) out << ", " << not_started << " not started";
    out << "; " << HumanSize(before) << " -> " << HumanSize(after) << '\n' << std::flush;

    bool written = true;
    if (options_.report) {
      std::string lines;
      for (const std::optional<Result>& result : results_)
        if (result) lines += result->report_line;
      written = WriteReportFile(*options_.report, lines, "the report", terminal_.err) && written;
    }
    if (options_.transcript) {
      std::string all;
      for (std::size_t i = 0; i < results_.size(); ++i)
        if (transcripts_.contains(i)) all += transcripts_[i];
      written =
          WriteReportFile(*options_.transcript, all, "the transcript", terminal_.err) && written;
    }
    if (const int signal = interrupt_.Cause()) return InterruptedStatus(signal);
    if (!written) return 2;
    if (count(Outcome::kFailed) > 0) return 1;
    if (count(Outcome::kRefused) + count(Outcome::kDeclined) > 0) return 3;
    return 0;
  }

  const ReduceOptions& options_;
  std::vector<std::string> files_;
  Terminal terminal_;
  host::InterruptFlag& interrupt_;
  std::vector<std::optional<Result>> results_;
  std::map<std::size_t, std::string> transcripts_;
  std::map<std::string, ProgressTotals> totals_;  // each run's, by its workbook's name
  ProgressLine progress_;
  const std::string program_;
  const std::vector<std::string> args_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::size_t> taken_;
  std::set<std::string> busy_folders_;
  std::mutex output_;
  int64_t done_ = 0;
};

}  // namespace

bool IsBatch(const ReduceOptions& options) {
  if (options.paths.size() > 1) return true;
  std::error_code error;
  return options.paths.size() == 1 && fs::is_directory(options.paths.front(), error);
}

std::vector<std::string> BatchWorkbooks(const std::vector<std::string>& paths, bool recurse) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  auto add = [&](const fs::path& file) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(file, error);
    const std::string name = (error ? file : canonical).string();
    if (seen.insert(name).second) files.push_back(name);
  };
  for (const std::string& given : paths) {
    std::error_code error;
    if (fs::is_directory(given, error)) {
      std::vector<fs::path> found;
      auto take = [&](const fs::directory_entry& entry) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) &&
            host::IsWorkbookFileName(entry.path().filename().string()))
          found.push_back(entry.path());
      };
      if (recurse)
        for (const auto& entry : fs::recursive_directory_iterator(
                 given, fs::directory_options::skip_permission_denied, error))
          take(entry);
      else
        for (const auto& entry : fs::directory_iterator(given, error)) take(entry);
      if (error) throw UsageError("cannot list the folder " + given + ": " + error.message());
      std::sort(found.begin(), found.end());
      for (const fs::path& file : found) add(file);
    } else if (fs::is_regular_file(given, error)) {
      add(given);
    } else {
      throw UsageError(given + ": no such workbook or folder");
    }
  }
  return files;
}

int RunBatchCommand(const ReduceOptions& options, Terminal terminal) {
  if (options.hidden || options.unsaved)
    throw UsageError("--hidden and --unsaved take one WORKBOOK, not a batch");
  const std::vector<std::string> files = BatchWorkbooks(options.paths, options.recurse);
  for (const std::optional<std::string>& report : {options.report, options.transcript})
    if (report)
      if (const std::optional<std::string> problem = platform::WriteProblem(*report))
        throw StartError("cannot write " + *problem);
  host::InterruptFlag interrupt;
  const InterruptSignals signals(interrupt);
  Batch batch(options, files, terminal, interrupt);
  return batch.Run();
}

}  // namespace corvane::cli
