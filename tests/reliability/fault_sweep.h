// The fault sweep: a workbook reduced once to learn the host calls the run makes, then once per
// call with that call failing, each run checked against everything that must hold whatever
// fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "sim/workbook_model.h"
#include "tests/reliability/addin_session.h"
#include "tests/support/temp_folder.h"

namespace corvane::test_support {

// A workbook in its folder: the file of the run and the user's other files beside it.
struct SweepWorkbook {
  std::string label;      // names the test case
  std::string data_file;  // under tests/reliability/data
  std::string file_name;  // the workbook's file name in its folder
  // Other files of the folder: name and data file. Those marked open are opened in Excel
  // before the workbook, so they are open workbooks the run must leave alone.
  struct OtherFile {
    std::string file_name;
    std::string data_file;
    bool open = false;
  };
  std::vector<OtherFile> others;
  std::vector<platform::Answer> answers;  // to the password question, when it comes
};

const std::vector<SweepWorkbook>& SweepWorkbooks();

struct SweepOptions {
  bool check1 = false;
  bool check2 = false;
};

// What one run left: the outcome, the scratch tree and the workbook file as read afterwards.
struct SweepRun {
  SessionAfterOK outcome;
  ExcelSettings settings_before;
  test_support::FolderSnapshot before;
  test_support::FolderSnapshot after;  // the whole scratch tree, relative to its root
  std::string book_in_tree;            // the workbook's folder, relative to the scratch tree's root
  std::filesystem::path book;          // the workbook's folder as it was named during the run
  std::optional<sim::WorkbookModel> file;
  std::string file_problem;  // why the file would not open, when it would not
};

// One run of the workbook with these options, the fault armed when given. The lens, when
// given, sits between the add-in and Excel.
// Hooks run right before OK is pressed and right after the OK handler returned, given the
// workbook's folder.
struct AroundOK {
  std::function<void(const std::filesystem::path& book)> before;
  std::function<void(const std::filesystem::path& book)> after;
};

// How one run is made: the fault armed, the lens between the add-in and Excel, the file system
// the add-in uses instead of the real one, each when given.
struct RunSetup {
  std::optional<cli::FailureInjection> fault;
  std::shared_ptr<host::Lens> lens;
  platform::FileSystem* files = nullptr;
  AroundOK around_ok;
  std::string book_folder = "Bücher und Daten";  // the name of the workbook's folder
};

SweepRun RunOnce(const SweepWorkbook& workbook, SweepOptions options, const RunSetup& setup = {});

// The folder of a run's workbook: a folder of that name (spaces and any letters) two levels
// inside a scratch tree of its own, so that a file written or deleted beside or above the
// workbook's folder shows up as well.
test_support::TempFolder BookFolder(const std::string& name = RunSetup{}.book_folder);

// What every run of the workbook is held to: its original content and the reduction a run
// without faults makes.
struct SweepReference {
  sim::WorkbookModel original;    // as its file says
  sim::WorkbookModel first_save;  // as the first save writes it: as Excel holds it, no passwords
  // What a completed run writes; for a workbook the checks refuse, what a run that got past
  // them would write.
  sim::WorkbookModel reduced;
  bool refused = false;
  std::vector<std::string> members;  // of the host calls from OK on, in order
  // The 1-based position of the call that begins to switch Excel's settings off (the first
  // ScreenUpdating); one past the last call when the run never gets there.
  int64_t switch_off_call = 0;
};

// The reference run; throws std::runtime_error when neither it nor, after a refusal, a run on a
// host that shows no header pictures completes as a reduction.
SweepReference ReferenceRun(const SweepWorkbook& workbook, SweepOptions options);

// The promises every run keeps, whatever the host answers: nothing escapes, at most one error
// report, Excel's settings and the dialog as the way the run ended says (a failure reported
// before the run switched anything off leaves the user's settings, any other ending not
// refused writes the exit block's), wbFull opens and
// lost nothing of the original, no other file of the folder tree changed, appeared or
// vanished (Excel's own backup of the workbook aside), the user's other workbooks still open
// and the temporary copy not.
// left_behind names files of the workbook's folder that may appear as well.
std::vector<std::string> SafetyBreaches(const SweepWorkbook& workbook,
                                        const sim::WorkbookModel& original, const SweepRun& run,
                                        const std::vector<std::string>& left_behind = {});

// Every way a swept run broke a promise, one line each; empty when it kept them all: the
// promises above, the fault having fired and being the failure reported, Excel's settings the
// user's when it came before the switching off and the exit block's when it came after it,
// and wbFull holding
// the workbook as it was, its first save or the finished reduction.
std::vector<std::string> Breaches(const SweepWorkbook& workbook, const SweepReference& reference,
                                  const SweepRun& run,
                                  const std::optional<cli::FailureInjection>& fault);

// How a swept call fails: with Excel's usual 1004, which the run also meets as an answer
// ("No cells were found."), or as a host that went away.
enum class FaultKind { kExcelError, kDisconnected };
// "Error1004" or "Disconnected", in the names of the sweeps' cases.
std::ostream& operator<<(std::ostream& out, FaultKind kind);
cli::FailureInjection SweptFault(FaultKind kind, int64_t call);

}  // namespace corvane::test_support
