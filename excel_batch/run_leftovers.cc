#include "excel_batch/run_leftovers.h"

#include <filesystem>

#include "excel_batch/workbook_files.h"
#include "reduce/run.h"
#include "winapi/utf16.h"

namespace corvane::excel_batch {
namespace {

namespace fs = std::filesystem;
using winapi::Utf16ToUtf8;
using winapi::Utf8ToUtf16;

std::vector<std::wstring> FileNamesIn(const std::string& folder) {
  std::vector<std::wstring> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::path(Utf8ToUtf16(folder)), error))
    if (entry.is_regular_file(error)) names.push_back(entry.path().filename().wstring());
  return names;
}

bool Shown(const std::vector<host::Variant>& status_bar, const char* text) {
  for (const host::Variant& value : status_bar)
    if (const std::string* shown = value.As<std::string>(); shown && *shown == text) return true;
  return false;
}

}  // namespace

const char* FileHoldsName(FileHolds holds) {
  switch (holds) {
    case FileHolds::kOriginal:
      return "original";
    case FileHolds::kFirstSave:
      return "firstSave";
    case FileHolds::kFirstSaveOrReduction:
      return "firstSaveOrReduction";
    case FileHolds::kReduction:
      return "reduction";
    case FileHolds::kUnknown:
      break;
  }
  return "unknown";
}

std::string FileHoldsText(FileHolds holds) {
  switch (holds) {
    case FileHolds::kOriginal:
      return "its file is as it was";
    case FileHolds::kFirstSave:
      return "its file holds the run's first save: the workbook as it was, saved again by Excel";
    case FileHolds::kFirstSaveOrReduction:
      return "its file holds the run's first save (the workbook as it was, saved again by Excel) "
             "or the finished reduction: the final save was under way";
    case FileHolds::kReduction:
      return "its file holds the finished reduction";
    case FileHolds::kUnknown:
      break;
  }
  return "its file cannot be read now";
}

bool FolderBeforeRun::Facts::operator==(const Facts& other) const {
  return size == other.size && CompareFileTime(&written, &other.written) == 0 &&
         volume == other.volume && index == other.index;
}

std::optional<FolderBeforeRun::Facts> FolderBeforeRun::FactsOf(const std::string& file) {
  HANDLE handle = CreateFileW(Utf8ToUtf16(file).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information = {};
  const bool read = GetFileInformationByHandle(handle, &information) != FALSE;
  CloseHandle(handle);
  if (!read) return std::nullopt;
  Facts facts;
  facts.size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  facts.written = information.ftLastWriteTime;
  facts.volume = information.dwVolumeSerialNumber;
  facts.index =
      (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  return facts;
}

FolderBeforeRun::FolderBeforeRun(const std::string& file)
    : file_(file), folder_(file.substr(0, file.find_last_of('\\'))), facts_(FactsOf(file)) {
  const reduce::Run names;
  for (const std::wstring& name : FileNamesIn(folder_))
    if (reduce::IsRunFileName(names, Utf16ToUtf8(name))) names_.insert(FoldedName(name));
}

FileHolds FolderBeforeRun::WhatTheFileHolds(const std::vector<host::Variant>& status_bar) const {
  const std::optional<Facts> now = FactsOf(file_);
  if (!now) return FileHolds::kUnknown;
  if (facts_ && *now == *facts_) return FileHolds::kOriginal;
  // The texts the run shows as its last steps begin (its final save, then its end).
  if (Shown(status_bar, "Cleaning of workbook finished.")) return FileHolds::kReduction;
  if (Shown(status_bar, "Saving cleanded workbook....")) return FileHolds::kFirstSaveOrReduction;
  return FileHolds::kFirstSave;
}

std::vector<std::string> FolderBeforeRun::RemoveRunFiles() const {
  const reduce::Run names;
  std::vector<std::string> remaining;
  for (const std::wstring& name : FileNamesIn(folder_)) {
    if (names_.contains(FoldedName(name)) || !reduce::IsRunFileName(names, Utf16ToUtf8(name)))
      continue;
    const std::string file = folder_ + "\\" + Utf16ToUtf8(name);
    if (!DeleteFileW(Utf8ToUtf16(file).c_str())) remaining.push_back(file);
  }
  return remaining;
}

}  // namespace corvane::excel_batch
