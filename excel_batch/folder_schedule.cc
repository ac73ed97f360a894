#include "excel_batch/folder_schedule.h"

#include "excel_batch/workbook_files.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {

FolderSchedule::FolderSchedule(const std::vector<std::string>& files)
    : taken_(files.size(), false), left_(files.size()) {
  for (const std::string& file : files) {
    folders_.push_back(FoldedName(winapi::Utf8ToUtf16(file.substr(0, file.find_last_of('\\')))));
  }
}

std::optional<std::size_t> FolderSchedule::TakeFree() {
  for (std::size_t i = 0; i < taken_.size(); ++i)
    if (!taken_[i] && !busy_.contains(folders_[i])) {
      taken_[i] = true;
      --left_;
      busy_.insert(folders_[i]);
      return i;
    }
  return std::nullopt;
}

void FolderSchedule::Done(std::size_t index) {
  {
    std::lock_guard lock(mutex_);
    busy_.erase(busy_.find(folders_[index]));
  }
  changed_.notify_all();
}

}  // namespace corvane::excel_batch
