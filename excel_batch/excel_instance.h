// One Excel that corvane.exe started, serving one thread's workbooks in turn.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "excel_batch/busy_retry.h"
#include "excel_batch/excel_process.h"
#include "host/excel_batch.h"

namespace corvane::excel_batch {

class TimeLimit;

// Created on the thread (a single-threaded apartment) that uses it. Excel instances are
// started one at a time across threads: a local server that several clients start at the
// same moment may hand two of them the same process.
class ExcelInstance {
 public:
  // CoCreateInstance of the ProgID's class as a local server, its process found through its
  // main window, then Prepare. Throws host::AutomationError when there is no such class or
  // Excel does not start.
  static std::unique_ptr<ExcelInstance> Start(const std::string& prog_id, BusyPolicy policy);
  // Quits Excel (unless it is gone) and releases it; failures are ignored.
  ~ExcelInstance();
  ExcelInstance(const ExcelInstance&) = delete;
  ExcelInstance& operator=(const ExcelInstance&) = delete;

  // As every workbook needs Excel, also after a run wrote its fixed settings: invisible,
  // alerts off, and macros of opened files never run (AutomationSecurity force-disable).
  void Prepare() const;

  const host::BatchApplication& app() const { return app_; }
  // Host calls made through app() so far.
  int64_t calls() const { return *calls_; }

  // The process this Excel runs in; nullptr when it could not be found.
  const std::shared_ptr<const ExcelProcess>& process() const { return process_; }

  // The process is gone: nothing more is asked of it, not even to quit.
  void MarkGone() { gone_ = true; }
  bool gone() const { return gone_; }

 private:
  ExcelInstance(host::Object application, std::shared_ptr<std::atomic<int64_t>> calls);

  host::BatchApplication app_;
  std::shared_ptr<std::atomic<int64_t>> calls_;
  std::shared_ptr<const ExcelProcess> process_;
  bool gone_ = false;
};

// Quits the Excel and releases it, as its destructor does, within the time limit: an Excel that
// does not answer Quit (its closing waits on a prompt nobody sees) is ended as one that stops
// answering in a workbook. Nothing when excel is null.
void QuitWithin(TimeLimit& limit, std::unique_ptr<ExcelInstance>& excel);

}  // namespace corvane::excel_batch
