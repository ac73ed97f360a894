// Which workbook a worker of a batch takes next. Two runs in one folder at once would share
// the names of the temporary copy and of the export files, so at most one workbook of a
// folder is worked on at a time; workers take the others' folders meanwhile.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::excel_batch {

class FolderSchedule {
 public:
  // files: full names (folder, "\" and the name), in the batch's order.
  explicit FolderSchedule(const std::vector<std::string>& files);

  // The first workbook, in the batch's order, not taken yet whose folder no worker is in;
  // waits while every such workbook's folder is busy. nullopt once every workbook is taken,
  // or when stop() says so (checked whenever the schedule changes: a worker that waits does so
  // for a folder another worker is in, whose end wakes it).
  template <typename Stop>
  std::optional<std::size_t> Take(Stop stop);
  // The workbook's run has ended: its folder is free again.
  void Done(std::size_t index);

 private:
  std::optional<std::size_t> TakeFree();

  std::vector<std::wstring> folders_;  // letter case folded
  std::vector<bool> taken_;
  std::size_t left_;
  std::multiset<std::wstring> busy_;
  std::mutex mutex_;
  std::condition_variable changed_;
};

template <typename Stop>
std::optional<std::size_t> FolderSchedule::Take(Stop stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (left_ == 0 || stop()) return std::nullopt;
    if (std::optional<std::size_t> index = TakeFree()) return index;
    changed_.wait(lock);
  }
}

}  // namespace corvane::excel_batch
