// The values one reduction run carries from step to step, and what it works with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/excel.h"
#include "platform/platform.h"
#include "reduce/run_dialog.h"

namespace corvane::reduce {

// What a run works through: the application object, the platform and the dialog.
struct RunContext {
  host::Application xlapp;
  platform::Services services;
  RunDialog& dialog;
};

// The run values. Names follow the run's own; the clean-up facts at the end are what the exit
// block needs to undo exactly what this run did and nothing else.
struct Run {
  std::string tmpName = "xlDummy";
  std::string bakName = "Backup of xlDummy.xlk";
  std::string wbName;
  std::string wbFull;
  std::string wbPath;
  // The Path Excel reported, when it was a web address (a OneDrive or SharePoint folder kept on
  // this computer by its sync client); wbFull and wbPath are then the local file and folder
  // that the sync client's mount points give, which every file operation of the run uses.
  std::string webPath;
  host::Workbook wb;
  int32_t sizeBeforeKb = 0;
  host::Workbook wbRebuilt;

  // True once the run has begun to write Excel's settings (switching them off, or the exit
  // block writing them back): before that a failure leaves them as the user had them.
  bool settingsTouched = false;
  // True once the first save has written wbFull: from then on a failure discards the
  // half-built workbook, since the user's data is safe in that file.
  bool armed = false;
  // The name the workbook being rebuilt has at this moment (wbName, then the temporary copy's
  // name, then wbName again after the final save); empty before the first save.
  std::string rebuiltName;
  // True while the re-opened source workbook may still be open under wbName.
  bool sourceOpened = false;
  // True once this run's temporary save has written the temporary copy.
  bool tmpSaved = false;
  // True when no file bore Excel's backup name of the temporary copy before this run's
  // temporary save, so that one found there afterwards is that save's; one there before is the
  // user's and is never deleted.
  bool bakMadeByRun = false;
  // The FullName the host gave the temporary copy when this run's temporary save wrote it;
  // empty when there is no such file of this run's to remove (or its name is not known yet).
  std::string tmpFull;
  // The temporary copy's name, made as an empty file by this run once its checks passed and
  // held until its end, so that a second run in the same folder is refused; empty when this
  // run holds no such claim (any more). With the identity of the empty file it made.
  std::string tmpClaim;
  std::optional<platform::FileIdentity> tmpClaimWritten;
  // What the first save wrote to wbFull and the temporary save to tmpFull, to tell them from a
  // file another program put in their place before the run reads or writes them again.
  std::optional<platform::FileIdentity> wbFullWritten;
  std::optional<platform::FileIdentity> tmpWritten;

  // The workbook names the run has made or re-opened that may still be open.
  std::vector<std::string> OpenedWorkbookNames() const;
  // A folder or file name Excel reports, as this computer names it: a web address in the
  // workbook's web folder (webPath itself, or a file directly in it) becomes the same in
  // wbPath; anything else is returned as it is.
  std::string LocalName(const std::string& host_name) const;
};

// Whether a workbook's file name is one of the run's own: the temporary copy's with any
// extension (or none), or Excel's backup of it. Letter case is ignored, as Windows ignores it.
bool IsRunFileName(const Run& run, const std::string& file_name);

// Whether a file name has an extension Excel keeps when it saves under that name: one after
// its last dot. Excel gives a name without one, or ending in a dot, an extension of its own.
bool HasOwnExtension(const std::string& file_name);

// A folder, a backslash and a name: how the run names every file it touches.
std::string InFolder(const std::string& folder, const std::string& name);

// The host's answer for the folder of one of the run's workbooks, which must be the workbook's
// own folder wbPath: a file written or deleted anywhere else could be something of the user's.
// Any other answer, the empty one included, fails with 76 "Path not found".
std::string RequireRunFolder(const Run& run, const std::string& folder_answer);

// After the temporary save: the FullName and Name the host gives the copy (it chose the
// extension) become tmpFull and rebuiltName. The run deletes that file and closes that
// workbook at its end, so the answers must name tmpName with an extension in the workbook's
// folder; any other answer fails with 52 "Bad file name or number" and sets neither.
void LearnTemporaryCopy(Run& run);

// A name the host gave that becomes part of a file name in the workbook's folder: it must be a
// plain name, without a folder separator, a character Windows forbids in file names or a
// leading dot (so neither "." nor ".."). Anything else fails with 52 "Bad file name or number".
std::string RequirePlainFileName(const std::string& name);

}  // namespace corvane::reduce
