// The time a batch gives each workbook. An invisible Excel that shows a modal prompt (a
// question on opening, a first-run or sign-in dialog) blocks the call in progress for good,
// and no retry reaches it: past the limit its process is ended, which fails that call.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "excel_batch/excel_process.h"

namespace corvane::excel_batch {

class TimeLimit {
 public:
  // Starts the thread that watches the workbooks in progress.
  explicit TimeLimit(std::chrono::milliseconds limit);
  // Stops it; the watches must be gone.
  ~TimeLimit();
  TimeLimit(const TimeLimit&) = delete;
  TimeLimit& operator=(const TimeLimit&) = delete;

  std::chrono::milliseconds limit() const { return limit_; }

 private:
  struct Entry {
    std::chrono::steady_clock::time_point deadline;
    std::shared_ptr<const ExcelProcess> process;
    std::atomic<bool> expired = false;
  };

 public:
  // One workbook's time, from its creation on. Past the limit the process is ended (once).
  // A process that could not be found cannot be ended: such a workbook has no limit.
  class Watch {
   public:
    Watch(TimeLimit& limit, std::shared_ptr<const ExcelProcess> process);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    // Whether the limit passed and the process was ended.
    bool Expired() const { return entry_->expired; }

   private:
    TimeLimit& limit_;
    std::shared_ptr<Entry> entry_;
  };

 private:
  void WatchUntilStopped();

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Entry>> entries_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace corvane::excel_batch
