// The run's own files in the workbook's folder: the temporary copy's name, claimed for the
// whole run so that one run at a time works in a folder, and the files the run wrote, told
// from any that another program put in their place.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "reduce/run.h"

namespace corvane::reduce {

// The temporary copy's file: tmpName with the workbook's own extension (the one Excel gives a
// name without one), in the workbook's folder.
std::string TemporaryCopyFile(const Run& run);

// The refusal when something already bears the temporary copy's name: a file of the user's,
// one an interrupted run left, or the claim of a run working in this folder now.
std::string TemporaryNameTakenMessage(const Run& run);
// That refusal when the name is taken; nothing when it is free.
std::optional<std::string> TemporaryNameTaken(platform::FileSystem& files, const Run& run);

// Claims the temporary copy's name for this run by making it, empty, in one step no other
// program can come between. False, with nothing made, when the name is taken; any other
// failure is thrown.
bool ClaimTemporaryName(platform::FileSystem& files, Run& run);

// Gives the claim up at the run's end: the empty file is deleted unless another program has put
// a file of its own in its place. (Once the temporary save wrote the copy over it, the claim is
// the copy's, which goes as the copy.) Never throws.
void ReleaseTemporaryName(platform::FileSystem& files, Run& run) noexcept;

// Fails with 75 "Path/File access error", naming the file, when it is no longer the one the
// run wrote: another program replaced, changed or removed it while the run worked.
void RequireAsWritten(platform::FileSystem& files, const std::string& file_name,
                      const platform::FileIdentity& written);

}  // namespace corvane::reduce
