// One workbook of a batch: opened in an Excel of the batch, reduced by the dialog's run as
// pressing OK does, closed again.
#pragma once

// First, as in every Win32 source.
#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "cli/transcript.h"
#include "excel_batch/batch_options.h"
#include "excel_batch/console_interrupt.h"
#include "excel_batch/excel_instance.h"
#include "excel_batch/run_leftovers.h"
#include "reduce/run_outcome.h"

namespace corvane::excel_batch {

struct WorkbookResult {
  std::string file;
  reduce::Outcome outcome = reduce::Outcome::kFailed;
  std::optional<int32_t> size_before_kb;
  std::optional<int32_t> size_after_kb;
  // The run's last message (its report, its refusal, its error), or why the workbook was not
  // run at all.
  std::string message;
  // The failure the run or this program met; number 0 when none.
  reduce::Failure failure;
  // Excel died or let go during this workbook; the next one needs a new Excel.
  bool excel_gone = false;
  // The workbook took longer than the time limit and its Excel was ended.
  bool timed_out = false;
  // After Excel was lost: what the run's saves made of the workbook's file.
  std::optional<FileHolds> file_holds;
  // Host calls from the workbook's opening to its closing.
  int64_t host_calls = 0;
  cli::Transcript transcript;
};

// Where progress goes while a workbook is worked on: each status bar text of its run.
using Progress = std::function<void(const std::string& text)>;

// Refuses, without opening it, a workbook that is read-only, locked by another program (a
// user's Excel holds it open) or already open in this Excel; otherwise opens it quietly, runs
// the dialog's load, ticks the options, presses OK with the answer of --yes/--no (No when
// neither was given) for the password question, and closes every workbook of this Excel
// without saving (the run has saved what it keeps). An interruption of the batch while the
// run works (or while the workbook opens) fails the run's next host call with 18 "User
// interrupt occurred"; the run's exit block then restores Excel and removes its files. Never
// throws.
WorkbookResult ReduceWorkbook(ExcelInstance& excel, const std::string& file,
                              const BatchOptions& options, BatchInterruption& interruption,
                              const Progress& progress) noexcept;

// The workbook failed for its Excel ended past the time limit (after ReduceWorkbook returned):
// HRESULT_FROM_WIN32(ERROR_TIMEOUT), saying so.
void MarkTimedOut(WorkbookResult& result, std::chrono::milliseconds limit);

// The result of a workbook that no Excel could be started for.
WorkbookResult NotStarted(const std::string& file, const reduce::Failure& failure);

}  // namespace corvane::excel_batch
