// What corvane.exe doctor found: the installation's findings and the started Excel's checks,
// as readable text and as JSON, and the exit status they call for.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace corvane::excel_batch {

// How a finding weighs: kOk and kNote change nothing, kProblem keeps Corvane from working.
enum class Weight { kOk, kNote, kProblem };

struct Finding {
  std::string topic;  // a short name that stays the same: "load-behavior", "vba-access", ...
  Weight weight = Weight::kOk;
  std::string seen;     // what was read, with where it was read
  std::string meaning;  // what it means for Corvane
  std::string action;   // what to do; empty when nothing is to be done
};

// How the started Excel answered one behaviour the run relies on.
enum class Verdict { kAsAssumed, kDiffers, kNotAnswered };

struct ExcelCheck {
  std::string name;      // "SpecialCells with no such cells", ...
  std::string expected;  // what the run assumes
  std::string seen;      // what this Excel did, or why the check could not be made
  Verdict verdict = Verdict::kNotAnswered;
};

struct DoctorReport {
  std::vector<Finding> findings;
  bool excel_checked = false;  // --excel was given
  std::string excel;           // which Excel answered (its version), or why none did
  bool excel_started = false;
  std::vector<ExcelCheck> checks;
  std::vector<std::string> repairs;  // what --fix changed, one line each
};

inline constexpr int kDoctorAllWell = 0;
inline constexpr int kDoctorSomethingWrong = 1;
inline constexpr int kDoctorCouldNotRun = 2;

// 0 when no finding is a problem and every check is as assumed (or could not be asked), 1
// when a finding is a problem, a check differs or the Excel asked for could not be started.
int DoctorStatus(const DoctorReport& report);

void WriteDoctorText(const DoctorReport& report, std::ostream& out);
std::string DoctorJson(const DoctorReport& report);

std::string WeightName(Weight weight);
std::string VerdictName(Verdict verdict);

}  // namespace corvane::excel_batch
