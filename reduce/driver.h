// Reducefilesize: the whole reduction run behind the dialog's OK button, and its checks.
#pragma once

#include <string>
#include <vector>

#include "reduce/run.h"
#include "reduce/run_outcome.h"

namespace corvane::reduce {

// What the checks say on their way, at the moment they say it: the run shows the size line in
// the dialog and asks the question in a message box; an inspection writes both down.
class CheckListener {
 public:
  virtual ~CheckListener() = default;
  // The size line, Label1's caption: the workbook's name and its file's size.
  virtual void SizeLine(const std::string& caption) = 0;
  // The question before the workbook's passwords are dropped; true to go on (Yes).
  virtual bool PasswordsMayGo(const std::string& question) = 0;
  // The question when a sheet's page setup cannot be read, so that a header or footer picture
  // the reduction would lose may be there; true to go on without knowing (Yes).
  virtual bool GoOnWithoutKnowingPictures(const std::string& question) = 0;
};

// How the checks ended.
struct CheckVerdict {
  // kDeclined: No to the password question, which ends in the exit block. kDeclinedAsIs: No to
  // the page setup question, which ends the run as a refusal does, with nothing changed.
  enum class Ending { kProceed, kRefused, kDeclined, kDeclinedAsIs };
  Ending ending = Ending::kProceed;
  // The refusal's message, for kRefused; not shown by the checks.
  std::string refusal;
  // How far the checks read the VBA project: not at all, readable, locked for viewing, or
  // refused by Excel (access to it not trusted).
  enum class Project { kNotReached, kReadable, kLocked, kUnreadable };
  Project project = Project::kNotReached;
  // The sheets whose page setup could not be read (see PictureTest), when the checks came to
  // the picture test and found no picture.
  std::vector<std::string> unreadablePageSetups;
};

// The question asked when those sheets' page setup cannot be read.
std::string PageSetupQuestion(const std::vector<std::string>& unreadable);

// How the workbook the checks look at was opened: as the user opened it, or read-only by an
// inspection that only looks, whose ReadOnly then tells nothing about the user's file.
enum class Opening { kByTheUser, kReadOnlyToLook };

// The checks of a run, in its order, on the active workbook: a visible window, a saved file, the
// size line, a file name that is not one of the run's own and has an extension, a workbook that
// is not read-only and whose file can be written, a VBA project
// that can be read and is not locked, an unprotected structure, the password question, no
// header or footer picture (or, where a sheet's page setup cannot be read, Yes to going on
// without knowing). Sets wbName, wbFull, wbPath and wb. Changes
// nothing and shows nothing itself; a failure of the host is thrown.
CheckVerdict CheckWorkbook(const host::Application& xlapp, const platform::Services& services,
                           Run& run, CheckListener& listener,
                           Opening opening = Opening::kByTheUser);

// Checks the active workbook in a fixed order and refuses what it cannot process (returning
// with nothing changed and the dialog open), asks before passwords are dropped, then switches
// Excel's settings off and rebuilds, optionally cleans, saves and reports, ending in the exit
// block. Never throws: a failure at any point after the checks began ends in the exit block,
// which reports it; before the first save it discards nothing, since nothing is lost yet.
// Returns how the run ended.
RunOutcome Reducefilesize(RunContext& context) noexcept;

}  // namespace corvane::reduce
