// What a run whose Excel was lost may have left: the workbook's file in one of the run's
// states, and the run's temporary copy and its backup, which the run's exit block could not
// remove without Excel.
#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/variant.h"

namespace corvane::excel_batch {

// What the run's saves may have made of a workbook's file.
enum class FileHolds {
  kUnknown,               // the file cannot be read now
  kOriginal,              // untouched: the very file it was
  kFirstSave,             // the run's first save: the workbook as it was, saved again by Excel
  kFirstSaveOrReduction,  // the final save was under way
  kReduction,             // the finished reduction
};

const char* FileHoldsName(FileHolds holds);  // "original", "firstSave", ...
std::string FileHoldsText(FileHolds holds);  // "its file is as it was", ...

// Taken before a workbook's run: its file's identity and the files of its folder named as the
// run's own are (a user's, or an earlier run's: never this run's to remove).
class FolderBeforeRun {
 public:
  explicit FolderBeforeRun(const std::string& file);

  // Unchanged facts (size, time written, file identity) mean the original; otherwise the
  // status bar texts of the run say which save can have written it.
  FileHolds WhatTheFileHolds(const std::vector<host::Variant>& status_bar) const;
  // Deletes the files of the folder named as the run's temporary copy or its backup that
  // were not there before the run; the names of those that remain.
  std::vector<std::string> RemoveRunFiles() const;

 private:
  struct Facts {
    uint64_t size = 0;
    FILETIME written = {};
    DWORD volume = 0;
    uint64_t index = 0;
    bool operator==(const Facts& other) const;
  };
  static std::optional<Facts> FactsOf(const std::string& file);

  std::string file_;
  std::string folder_;
  std::optional<Facts> facts_;
  std::set<std::wstring> names_;  // of the run's names, those taken; letter case folded
};

}  // namespace corvane::excel_batch
