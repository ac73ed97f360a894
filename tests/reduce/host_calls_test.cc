// How the number of host calls of a whole run grows: by a constant per sheet, per name, per code
// component and per worksheet examined, and not at all with the number of cells. The figures
// are written to the test's output (and into docs/host-calls.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "reduce/inspection.h"
#include "tests/support/sim_run.h"
#include "tests/support/workbook_json.h"

namespace corvane::reduce {
namespace {

using test_support::SimRun;
using test_support::WorkbookFileText;
using test_support::WorksheetJson;

struct Content {
  int examined_worksheets = 0;  // more than five used rows, formatting below the data
  int small_worksheets = 0;     // five used rows or fewer
  int chart_sheets = 0;
  int names = 0;
  int modules = 0;
  int cells_per_worksheet = 3;
};

std::string BookOf(const Content& content) {
  std::vector<std::string> sheets;
  std::string cells;
  for (int row = 1; row <= content.cells_per_worksheet; ++row)
    cells += (row == 1 ? "" : ", ") + ("\"A" + std::to_string(row) + "\": " + std::to_string(row));
  cells = "{" + cells + "}";
  for (int i = 1; i <= content.examined_worksheets; ++i)
    sheets.push_back(WorksheetJson("Big" + std::to_string(i), "Big" + std::to_string(i), cells,
                                   R"(, "formats": ["A1:C10000"])"));
  for (int i = 1; i <= content.small_worksheets; ++i)
    sheets.push_back(
        WorksheetJson("Small" + std::to_string(i), "Small" + std::to_string(i), R"({"A1": 1})"));
  for (int i = 1; i <= content.chart_sheets; ++i)
    sheets.push_back(R"({"name": "Chart)" + std::to_string(i) +
                     R"(", "kind": "chart", )"
                     R"("codeName": "Chart)" +
                     std::to_string(i) + "\"}");
  std::string names;
  for (int i = 1; i <= content.names; ++i)
    names +=
        (i == 1 ? "" : ", ") + (R"({"name": "N)" + std::to_string(i) + R"(", "refersTo": "=0.5"})");
  std::string modules;
  for (int i = 1; i <= content.modules; ++i)
    modules += (i == 1 ? "" : ", ") + (R"({"name": "Module)" + std::to_string(i) +
                                       R"(", "type": 1, "code": "Sub A()\nEnd Sub"})");
  return WorkbookFileText(sheets, R"(, "names": [)" + names +
                                      R"(], "vbaProject": {"protection": 0, "modules": [)" +
                                      modules + "]}");
}

int64_t CallsOfARun(const Content& content) {
  SimRun run;
  run.Open("Book1.xls", BookOf(content));
  run.dialog.check1 = 1;
  run.dialog.check2 = 1;
  run.excel.instruments().SetCounting(true);
  run.Run();
  EXPECT_EQ(run.Messages().size(), 1u);
  EXPECT_EQ(run.Messages()[0].find("Error Number"), std::string::npos) << run.Messages()[0];
  return run.excel.instruments().TotalCalls();
}

struct Item {
  const char* name;
  std::function<void(Content&, int)> add;
};
const Item kItems[] = {
    {"examined worksheet", [](Content& c, int n) { c.examined_worksheets += n; }},
    {"worksheet not examined", [](Content& c, int n) { c.small_worksheets += n; }},
    {"chart sheet", [](Content& c, int n) { c.chart_sheets += n; }},
    {"name", [](Content& c, int n) { c.names += n; }},
    {"standard module", [](Content& c, int n) { c.modules += n; }},
};

// The reads of a whole run (property gets and type names, as the call log records them): what
// the run spends on learning about the workbook, leaving out what it changes.
int64_t ReadsOfARun(const Content& content) {
  SimRun run;
  run.Open("Book1.xls", BookOf(content));
  run.dialog.check1 = 1;
  run.dialog.check2 = 1;
  run.logging = true;
  run.Run();
  return std::count_if(run.log.calls().begin(), run.log.calls().end(), [](const std::string& call) {
    return call.starts_with("Get ") || call.starts_with("TypeName");
  });
}

// The calls of an inspection of the same workbook, from opening it to closing it.
int64_t CallsOfAnInspection(const Content& content) {
  test_support::TempFolder folder;
  folder.Write("Book1.xls", BookOf(content));
  sim::Excel excel;
  platform::PosixFileSystem files;
  const platform::Services services{&files, nullptr, nullptr, nullptr, '.'};
  excel.instruments().SetCounting(true);
  const Inspection inspection = InspectWorkbookFile(host::Application(excel.Application()),
                                                    services, folder.HostFile("Book1.xls"));
  EXPECT_TRUE(inspection.Complete());
  EXPECT_EQ(inspection.checks.ending, CheckVerdict::Ending::kProceed);
  return excel.instruments().TotalCalls();
}

TEST(HostCalls, GrowByAConstantPerItemAndNotWithCells) {
  Content base;
  base.examined_worksheets = 1;
  const int64_t base_calls = CallsOfARun(base);
  RecordProperty("calls of the base run", std::to_string(base_calls));
  std::cout << "base run (one examined worksheet): " << base_calls << " calls\n";

  for (const Item& item : kItems) {
    SCOPED_TRACE(item.name);
    Content one = base, three = base;
    item.add(one, 1);
    item.add(three, 3);
    const int64_t per_item = CallsOfARun(one) - base_calls;
    EXPECT_GT(per_item, 0);
    EXPECT_EQ(CallsOfARun(three) - base_calls, 3 * per_item);
    RecordProperty(std::string("calls per ") + item.name, std::to_string(per_item));
    std::cout << item.name << ": " << per_item << " calls each\n";
  }

  Content many_cells = base;
  many_cells.cells_per_worksheet = 3000;
  EXPECT_EQ(CallsOfARun(many_cells), base_calls);
}

// An inspection reads each sheet, name and component with no more calls than the run's own reads
// of it, and its calls do not grow with the cells either.
TEST(HostCalls, AnInspectionMakesNoMoreCallsPerItemThanTheRun) {
  Content base;
  base.examined_worksheets = 1;
  const int64_t base_calls = CallsOfAnInspection(base);
  RecordProperty("calls of the base inspection", std::to_string(base_calls));
  std::cout << "base inspection (one examined worksheet): " << base_calls << " calls\n";
  const int64_t run_base_reads = ReadsOfARun(base);
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.name);
    Content one = base, three = base;
    item.add(one, 1);
    item.add(three, 3);
    const int64_t per_item = CallsOfAnInspection(one) - base_calls;
    EXPECT_EQ(CallsOfAnInspection(three) - base_calls, 3 * per_item);
    const int64_t run_reads_per_item = ReadsOfARun(one) - run_base_reads;
    EXPECT_LE(per_item, run_reads_per_item);
    RecordProperty(std::string("inspection calls per ") + item.name, std::to_string(per_item));
    std::cout << item.name << ": " << per_item << " calls each in an inspection, "
              << run_reads_per_item << " reads in a run\n";
  }
  Content many_cells = base;
  many_cells.cells_per_worksheet = 3000;
  EXPECT_EQ(CallsOfAnInspection(many_cells), base_calls);
}

}  // namespace
}  // namespace corvane::reduce
