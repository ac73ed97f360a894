// Every host call of a run, made to fail in turn: whatever fails, the user's workbook, the
// other files of its folder and Excel's settings come through as promised.
#include "tests/reliability/fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <exception>

namespace corvane {
namespace {

using test_support::Breaches;
using test_support::FaultKind;
using test_support::ReferenceRun;
using test_support::RunOnce;
using test_support::RunSetup;
using test_support::SweepOptions;
using test_support::SweepReference;
using test_support::SweepRun;
using test_support::SweepWorkbook;
using test_support::SweepWorkbooks;
using test_support::SweptFault;

struct SweepCase {
  std::size_t workbook;
  SweepOptions options;
  FaultKind kind;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
  *out << SweepWorkbooks()[c.workbook].label << (c.options.check1 ? "_Formatting" : "")
       << (c.options.check2 ? "_Code" : "")
       << (!c.options.check1 && !c.options.check2 ? "_NoOptions" : "") << "_" << c.kind;
}

std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> cases;
  for (std::size_t w = 0; w < SweepWorkbooks().size(); ++w)
    for (bool check1 : {false, true})
      for (bool check2 : {false, true})
        for (FaultKind kind : {FaultKind::kExcelError, FaultKind::kDisconnected})
          cases.push_back({w, {check1, check2}, kind});
  return cases;
}

// A run that crashes takes the test program with it; this says which call it was.
std::string current_case;
void SayWhichCaseCrashed() {
  std::fprintf(stderr, "crashed in %s\n", current_case.c_str());
  std::abort();
}

class FaultSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(FaultSweep, NothingIsLostWhicheverHostCallFails) {
  const SweepWorkbook& workbook = SweepWorkbooks()[GetParam().workbook];
  const SweepOptions options = GetParam().options;
  const SweepReference reference = ReferenceRun(workbook, options);
  const int64_t calls = static_cast<int64_t>(reference.members.size());
  ASSERT_GT(calls, 0);
  RecordProperty("host_calls", static_cast<int>(calls));

  const std::terminate_handler previous = std::set_terminate(SayWhichCaseCrashed);
  for (int64_t call = 1; call <= calls; ++call) {
    const std::string member = reference.members[static_cast<std::size_t>(call - 1)];
    current_case = workbook.label + ", host call " + std::to_string(call) + " (" + member + ")";
    RunSetup setup;
    setup.fault = SweptFault(GetParam().kind, call);
    const SweepRun run = RunOnce(workbook, options, setup);
    for (const std::string& breach : Breaches(workbook, reference, run, setup.fault))
      ADD_FAILURE() << "call " << call << " of " << calls << " (" << member << "): " << breach;
  }
  std::set_terminate(previous);
}

INSTANTIATE_TEST_SUITE_P(Workbooks, FaultSweep, testing::ValuesIn(AllCases()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace corvane
