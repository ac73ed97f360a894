// The fault sweep: a workbook reduced once to learn the host calls the run makes, then once per
// call with that call failing, each run checked against everything that must hold whatever
// fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "sim/workbook_model.h"
#include "tests/reliability/addin_session.h"
#include "tests/reliability/run_folder.h"

namespace corvane::reliability {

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
  RunOutcome outcome;
  ExcelSettings settings_before;
  FolderSnapshot before;
  FolderSnapshot after;      // the whole scratch tree, relative to its root
  std::string book_in_tree;  // the workbook's folder, relative to the scratch tree's root
  std::optional<sim::WorkbookModel> file;
  std::string file_problem;  // why the file would not open, when it would not
};

// One run of the workbook with these options, the fault armed when given. The lens, when
// given, sits between the add-in and Excel.
// Hooks run right before OK is pressed and right after the OK handler returned.
struct AroundOK {
  std::function<void()> before;
  std::function<void()> after;
};
SweepRun RunOnce(const SweepWorkbook& workbook, SweepOptions options,
                 const std::optional<Fault>& fault, std::shared_ptr<Lens> lens = nullptr,
                 const AroundOK& around_ok = {});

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
};

// The reference run; throws std::runtime_error when neither it nor, after a refusal, a run on a
// host that shows no header pictures completes as a reduction.
SweepReference ReferenceRun(const SweepWorkbook& workbook, SweepOptions options);

// Every way the run broke a promise, one line each; empty when it kept them all.
std::vector<std::string> Breaches(const SweepWorkbook& workbook, const SweepReference& reference,
                                  const SweepRun& run, const std::optional<Fault>& fault);

// How a swept call fails: with Excel's usual 1004, which the run also meets as an answer
// ("No cells were found."), or as a host that went away.
enum class FaultKind { kExcelError, kDisconnected };
Fault SweptFault(FaultKind kind, int64_t call);

}  // namespace corvane::reliability
