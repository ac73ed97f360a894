// corvane.exe doctor: why Corvane does not show in Excel, and whether this Excel behaves as
// the run assumes.
#pragma once

#include <chrono>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "excel_batch/batch_options.h"

namespace corvane::excel_batch {

struct DoctorOptions {
  std::optional<std::string> json;  // --json FILE: the report as JSON
  bool excel = false;               // --excel: start an Excel of its own and check it
  bool fix = false;                 // --fix: turn the add-in back on
  bool yes = false;                 // --yes: without asking first
  std::string excel_prog_id = "Excel.Application";
  std::chrono::milliseconds busy_limit = kDefaultBusyLimit;
};

// The arguments after "doctor"; nullopt for --help. Throws command_line::UsageError.
std::optional<DoctorOptions> ParseDoctorCommandLine(std::span<const std::string> args);
std::string_view DoctorHelpText();

// Runs the doctor; its exit status (kDoctorAllWell, kDoctorSomethingWrong, kDoctorCouldNotRun).
// in answers --fix's question.
int RunDoctor(const DoctorOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace corvane::excel_batch
