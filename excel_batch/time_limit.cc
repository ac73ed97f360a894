#include "excel_batch/time_limit.h"

#include <algorithm>

namespace corvane::excel_batch {
namespace {

// How often the watcher looks: a limit of minutes needs no finer grain.
constexpr std::chrono::milliseconds kLookEvery{100};

}  // namespace

TimeLimit::TimeLimit(std::chrono::milliseconds limit)
    : limit_(limit), watcher_([this] { WatchUntilStopped(); }) {}

TimeLimit::~TimeLimit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

TimeLimit::Watch::Watch(TimeLimit& limit, std::shared_ptr<const ExcelProcess> process)
    : limit_(limit), entry_(std::make_shared<Entry>()) {
  entry_->deadline = std::chrono::steady_clock::now() + limit.limit_;
  entry_->process = std::move(process);
  if (entry_->process == nullptr) return;
  std::lock_guard lock(limit_.mutex_);
  limit_.entries_.push_back(entry_);
}

TimeLimit::Watch::~Watch() {
  std::lock_guard lock(limit_.mutex_);
  std::erase(limit_.entries_, entry_);
}

void TimeLimit::WatchUntilStopped() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    changed_.wait_for(lock, kLookEvery);
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Entry>> due;
    for (const std::shared_ptr<Entry>& entry : entries_)
      if (!entry->expired && entry->deadline <= now) {
        entry->expired = true;
        due.push_back(entry);
      }
    if (due.empty()) continue;
    // Ending a process waits for it to go: the workers' watches are not held up meanwhile.
    lock.unlock();
    for (const std::shared_ptr<Entry>& entry : due) entry->process->End();
    lock.lock();
  }
}

}  // namespace corvane::excel_batch
