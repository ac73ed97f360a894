#include "excel_batch/doctor_report.h"

#include <nlohmann/json.hpp>

namespace corvane::excel_batch {

std::string WeightName(Weight weight) {
  switch (weight) {
    case Weight::kOk:
      return "ok";
    case Weight::kNote:
      return "note";
    case Weight::kProblem:
      return "problem";
  }
  return "problem";
}

std::string VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kAsAssumed:
      return "as assumed";
    case Verdict::kDiffers:
      return "differs";
    case Verdict::kNotAnswered:
      return "not answered";
  }
  return "differs";
}

int DoctorStatus(const DoctorReport& report) {
  for (const Finding& finding : report.findings)
    if (finding.weight == Weight::kProblem) return kDoctorSomethingWrong;
  if (report.excel_checked && !report.excel_started) return kDoctorSomethingWrong;
  for (const ExcelCheck& check : report.checks)
    if (check.verdict == Verdict::kDiffers) return kDoctorSomethingWrong;
  return kDoctorAllWell;
}

void WriteDoctorText(const DoctorReport& report, std::ostream& out) {
  int problems = 0;
  for (const Finding& finding : report.findings) {
    if (finding.weight == Weight::kProblem) ++problems;
    out << '[' << WeightName(finding.weight) << "] " << finding.topic << ": " << finding.seen
        << '\n';
    if (!finding.meaning.empty()) out << "    " << finding.meaning << '\n';
    if (!finding.action.empty()) out << "    To do: " << finding.action << '\n';
  }
  if (!report.repairs.empty()) {
    out << "\n--fix:\n";
    for (const std::string& repair : report.repairs) out << "    " << repair << '\n';
  }
  int differing = 0;
  if (report.excel_checked) {
    out << "\nExcel: " << report.excel << '\n';
    for (const ExcelCheck& check : report.checks) {
      if (check.verdict == Verdict::kDiffers) ++differing;
      out << '[' << VerdictName(check.verdict) << "] " << check.name << '\n'
          << "    expected: " << check.expected << '\n'
          << "    seen:     " << check.seen << '\n';
    }
  }
  out << '\n';
  if (DoctorStatus(report) == kDoctorAllWell) {
    out << "Nothing wrong was found.\n";
    return;
  }
  std::string summary = std::to_string(problems) + " problem(s) found";
  if (report.excel_checked)
    summary += report.excel_started ? ", " + std::to_string(differing) + " check(s) differ"
                                    : ", and Excel could not be started";
  out << summary << ".\n";
}

std::string DoctorJson(const DoctorReport& report) {
  nlohmann::json findings = nlohmann::json::array();
  for (const Finding& finding : report.findings)
    findings.push_back({{"topic", finding.topic},
                        {"weight", WeightName(finding.weight)},
                        {"seen", finding.seen},
                        {"meaning", finding.meaning},
                        {"action", finding.action}});
  nlohmann::json json = {
      {"findings", findings}, {"repairs", report.repairs}, {"status", DoctorStatus(report)}};
  if (report.excel_checked) {
    nlohmann::json checks = nlohmann::json::array();
    for (const ExcelCheck& check : report.checks)
      checks.push_back({{"name", check.name},
                        {"expected", check.expected},
                        {"seen", check.seen},
                        {"verdict", VerdictName(check.verdict)}});
    json["excel"] = {
        {"answered_by", report.excel}, {"started", report.excel_started}, {"checks", checks}};
  }
  return json.dump(2) + "\n";
}

}  // namespace corvane::excel_batch
