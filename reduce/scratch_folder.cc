#include "reduce/scratch_folder.h"

#include "host/vb_errors.h"
#include "reduce/failure.h"
#include "reduce/run.h"

namespace corvane::reduce {
namespace {

constexpr int kNamesTried = 100;

}  // namespace

ScratchFolder::ScratchFolder(platform::FileSystem& files, const std::string& parent)
    : files_(files) {
  for (int n = 1; n <= kNamesTried; ++n) {
    std::string candidate = InFolder(parent, "Corvane export " + std::to_string(n));
    if (files_.EntryExists(candidate)) continue;
    files_.CreateFolder(candidate);
    path_ = std::move(candidate);
    return;
  }
  throw host::vb::FileAlreadyExists();
}

ScratchFolder::~ScratchFolder() {
  if (removed_) return;
  for (const std::string& file : tracked_)
    Skipping([&] {
      if (files_.EntryExists(file)) files_.Delete(file);
    });
  Skipping([&] { files_.RemoveFolder(path_); });
}

std::string ScratchFolder::Track(const std::string& name) {
  tracked_.push_back(InFolder(path_, name));
  return tracked_.back();
}

void ScratchFolder::Remove() {
  for (const std::string& file : tracked_)
    if (files_.EntryExists(file)) files_.Delete(file);
  files_.RemoveFolder(path_);
  removed_ = true;
}

}  // namespace corvane::reduce
