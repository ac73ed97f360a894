// The substitute Excel at scale: loading, saving and the run's calls on workbooks of many
// sheets, names or cells. Each benchmark reports its complexity over its sizes, so a quadratic
// slow-down shows as a fitted O(N^2) instead of O(N) or O(N log N).
#include <benchmark/benchmark.h>

#include <string>

#include "host/excel.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"
#include "tests/support/temp_folder.h"

namespace corvane::sim {
namespace {

std::string Header() {
  return R"({"format": "corvane-workbook", "version": 1, )";
}

std::string SheetsText(int64_t sheets) {
  std::string text = Header() + R"("sheets": [)";
  for (int64_t i = 1; i <= sheets; ++i) {
    if (i > 1) text += ',';
    text += R"({"name": "Sheet)" + std::to_string(i) + R"(", "codeName": "Sheet)" +
            std::to_string(i) + R"(", "cells": {"A1": 1, "B2": "x"}, "formats": ["A1:C20"]})";
  }
  return text + "]}";
}

std::string NamesText(int64_t names) {
  std::string text = Header() + R"("names": [)";
  for (int64_t i = 1; i <= names; ++i) {
    if (i > 1) text += ',';
    text += R"({"name": "Name)" + std::to_string(i) + R"(", "refersTo": "=Data!$A$)" +
            std::to_string(i % 65536 + 1) + R"("})";
  }
  return text + R"(], "sheets": [{"name": "Data"}, {"name": "Other"}]})";
}

std::string CellsText(int64_t cells) {
  std::string text = Header() + R"("sheets": [{"name": "Data", "cells": {)";
  const int64_t columns = 10;
  for (int64_t i = 0; i < cells; ++i) {
    if (i > 0) text += ',';
    const char column = static_cast<char>('A' + i % columns);
    const int64_t row = i / columns + 1;
    text += '"';
    text += column;
    text += std::to_string(row) + "\": ";
    text += i % 3 == 0 ? std::string("\"text\"") : std::to_string(i);
  }
  return text + R"(}, "formats": ["A1:J)" + std::to_string(cells / columns + 1) + R"("]}]})";
}

void OpenAndSave(benchmark::State& state, const std::string& text) {
  const test_support::TempFolder folder("corvane-bench");
  const std::string in = folder.HostFile("In.xlsx");
  WriteFileAtomically(in, text);
  for (auto _ : state) {
    Excel excel;
    host::Workbook workbook(excel.OpenWorkbook(in));
    workbook.SaveAs(folder.HostFile("Out.xlsx"));
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_OpenSaveSheets(benchmark::State& state) {
  OpenAndSave(state, SheetsText(state.range(0)));
}
BENCHMARK(BM_OpenSaveSheets)->RangeMultiplier(2)->Range(125, 1000)->Complexity();

void BM_OpenSaveNames(benchmark::State& state) {
  OpenAndSave(state, NamesText(state.range(0)));
}
BENCHMARK(BM_OpenSaveNames)->RangeMultiplier(2)->Range(12500, 100000)->Complexity();

void BM_OpenSaveCells(benchmark::State& state) {
  OpenAndSave(state, CellsText(state.range(0)));
}
BENCHMARK(BM_OpenSaveCells)->RangeMultiplier(2)->Range(125000, 1000000)->Complexity();

// Reading the file alone, a list of n objects (names here; sheets and modules are read alike):
// each object's end must cost the same however long the list, or the fit shows O(N^2).
void BM_ReadNames(benchmark::State& state) {
  const std::string text = NamesText(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ParseWorkbookJson(text));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadNames)->RangeMultiplier(2)->Range(12500, 100000)->Complexity();

// For every iteration, untimed: a new Excel and what prepare makes in it; timed: the step
// prepare hands back.
template <typename Prepare>
void TimeStepOnNewExcel(benchmark::State& state, Prepare prepare) {
  for (auto _ : state) {
    state.PauseTiming();
    Excel excel;
    auto step = prepare(excel);
    state.ResumeTiming();
    step();
  }
  state.SetComplexityN(state.range(0));
}

// The rebuild's stretch: every sheet renamed, its code module renamed, then deleted.
void BM_DeleteEverySheet(benchmark::State& state) {
  const std::string text = SheetsText(state.range(0));
  TimeStepOnNewExcel(state, [&](Excel& excel) {
    host::Workbook workbook(excel.NewWorkbookFromJson(text));
    host::Application(excel.Application()).SetDisplayAlerts(false);
    host::Worksheet placeholder = workbook.GetWorksheets().Add();
    host::VBComponents components = workbook.GetVBProject().GetVBComponents();
    return [=] {
      int counter = 1;
      for (const host::Sheet& sheet : workbook.GetSheets().All()) {
        if (sheet.Name() == placeholder.Name()) continue;
        std::string name = "wbnbyss" + std::to_string(counter++);
        sheet.SetName(name);
        components.Item(sheet.CodeName()).SetName(name);
        sheet.Delete();
      }
    };
  });
}
BENCHMARK(BM_DeleteEverySheet)->RangeMultiplier(2)->Range(125, 1000)->Complexity();

void BM_DeleteEveryName(benchmark::State& state) {
  const std::string text = NamesText(state.range(0));
  TimeStepOnNewExcel(state, [&](Excel& excel) {
    host::Workbook workbook(excel.NewWorkbookFromJson(text));
    return [=] {
      for (const host::Name& name : workbook.GetNames().All()) {
        benchmark::DoNotOptimize(name.GetName());
        name.Delete();
      }
    };
  });
}
BENCHMARK(BM_DeleteEveryName)->RangeMultiplier(2)->Range(12500, 100000)->Complexity();

void BM_MoveEverySheet(benchmark::State& state) {
  const std::string text = SheetsText(state.range(0));
  TimeStepOnNewExcel(state, [&](Excel& excel) {
    host::Workbook target(excel.NewWorkbookFromJson(
        Header() + R"("sheets": [{"name": "Placeholder", "codeName": "Sheet9999"}]})"));
    host::Workbook source(excel.NewWorkbookFromJson(text));
    return [=] { source.GetSheets().MoveBefore(target.GetSheets().Item(1)); };
  });
}
BENCHMARK(BM_MoveEverySheet)->RangeMultiplier(2)->Range(125, 1000)->Complexity();

// The excess formatting step on one sheet of many cells.
void BM_FormattingLookups(benchmark::State& state) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(CellsText(state.range(0))));
  host::Worksheet sheet = workbook.GetWorksheets().All()[0];
  for (auto _ : state) {
    host::Range cells = sheet.Cells();
    host::Range constants = cells.SpecialCells(host::xlCellTypeConstants, 23);
    benchmark::DoNotOptimize(constants.GetAreas().Count());
    benchmark::DoNotOptimize(cells.Find("=", cells.Item(1, 1), host::xlFormulas, host::xlPart,
                                        host::xlByRows, host::xlNext, false));
    benchmark::DoNotOptimize(cells.SpecialCells(host::xlCellTypeLastCell).Row());
    benchmark::DoNotOptimize(sheet.UsedRange().Rows().Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FormattingLookups)->RangeMultiplier(2)->Range(125000, 1000000)->Complexity();

// One call on a big workbook costs what it costs on a small one.
void BM_SheetByName(benchmark::State& state) {
  Excel excel;
  host::Workbook workbook(excel.NewWorkbookFromJson(SheetsText(state.range(0))));
  host::Sheets sheets = workbook.GetSheets();
  const std::string name = "Sheet" + std::to_string(state.range(0) / 2);
  for (auto _ : state) benchmark::DoNotOptimize(sheets.Item(name).CodeName());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SheetByName)->RangeMultiplier(2)->Range(125, 1000)->Complexity();

}  // namespace
}  // namespace corvane::sim
