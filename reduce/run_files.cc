#include "reduce/run_files.h"

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"

namespace corvane::reduce {

std::string TemporaryCopyFile(const Run& run) {
  const std::size_t dot = run.wbName.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : run.wbName.substr(dot);
  return InFolder(run.wbPath, run.tmpName + extension);
}

std::optional<std::string> TemporaryNameTaken(platform::FileSystem& files, const Run& run) {
  if (!files.EntryExists(TemporaryCopyFile(run))) return std::nullopt;
  return TemporaryNameTakenMessage(run);
}

std::string TemporaryNameTakenMessage(const Run& run) {
  const std::string file = TemporaryCopyFile(run);
  return "A file named " + file.substr(run.wbPath.size() + 1) + " is in this workbook's folder (" +
         run.wbPath +
         "). The reduction writes its temporary copy under that name, so it would overwrite "
         "it: it may be a file of yours, one left by a reduction that was stopped, or the "
         "temporary copy of a reduction working in this folder right now (one runs at a time "
         "in a folder). Move or delete that file, or wait for the other reduction to finish, "
         "then retry.";
}

bool ClaimTemporaryName(platform::FileSystem& files, Run& run) {
  const std::string file = TemporaryCopyFile(run);
  try {
    files.CreateNew(file);
  } catch (const host::AutomationError& error) {
    if (error.Number() == host::kErrFileAlreadyExists) return false;
    throw;
  }
  run.tmpClaim = file;
  // An empty file whose identity cannot be read is still the run's: it is deleted by name.
  Skipping([&] { run.tmpClaimWritten = files.Identity(file); });
  return true;
}

void ReleaseTemporaryName(platform::FileSystem& files, Run& run) noexcept {
  if (run.tmpClaim.empty()) return;
  const std::string claim = std::move(run.tmpClaim);
  run.tmpClaim.clear();
  Skipping([&] {
    if (run.tmpClaimWritten && files.Identity(claim) != *run.tmpClaimWritten) return;
    files.Delete(claim);
  });
}

void RequireAsWritten(platform::FileSystem& files, const std::string& file_name,
                      const platform::FileIdentity& written) {
  std::optional<platform::FileIdentity> now;
  try {
    now = files.Identity(file_name);
  } catch (const host::AutomationError& error) {
    if (error.Number() != host::kErrFileNotFound) throw;
  }
  if (now && *now == written) return;
  throw host::vb::PathFileAccess(
      file_name +
      " is no longer the file this reduction wrote: another program replaced, changed or "
      "removed it while the reduction worked. The reduction stopped and wrote over neither "
      "that file nor the workbook's");
}

}  // namespace corvane::reduce
