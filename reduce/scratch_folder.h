// A fresh folder of the run's own, for export files that must not land on a user's file.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace corvane::reduce {

// Created in a parent folder under a name nothing holds yet. Files put in it are recorded with
// Track; the destructor deletes those that are left and the folder itself, ignoring failures,
// so that a failed step leaves no folder behind. Remove does the same and reports failures.
class ScratchFolder {
 public:
  ScratchFolder(platform::FileSystem& files, const std::string& parent);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The file name inside the folder, recorded for clean-up.
  std::string Track(const std::string& name);
  void Remove();

 private:
  platform::FileSystem& files_;
  std::string path_;
  std::vector<std::string> tracked_;
  bool removed_ = false;
};

}  // namespace corvane::reduce
