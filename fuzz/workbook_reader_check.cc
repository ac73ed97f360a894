#include "fuzz/workbook_reader_check.h"

#include <exception>

#include "host/automation_error.h"
#include "host/excel.h"
#include "sim/sim.h"
#include "sim/workbook_file.h"

namespace corvane::fuzz {

std::optional<std::string> CheckWorkbookText(std::string_view bytes) {
  const sim::SheetLimits limits = sim::LimitsForFileName("fuzzed.xls");
  sim::WorkbookModel model;
  try {
    model = sim::ParseWorkbookJson(bytes, limits);
  } catch (const sim::WorkbookFormatError& refused) {
    if (std::string_view(refused.what()).empty()) return "refused without saying why";
    return std::nullopt;
  } catch (const std::exception& other) {
    return std::string("the reader failed with something other than a format error: ") +
           other.what();
  }

  try {
    // Excel holds what the file says; its file, read again, is what it holds.
    sim::Excel excel;
    const host::Workbook workbook(excel.NewWorkbook(model));
    const sim::WorkbookModel held = excel.WorkbookContent(workbook.Name());
    const std::string written = sim::WorkbookJson(held);
    const sim::WorkbookModel read_again = sim::ParseWorkbookJson(written, limits);
    if (!(read_again == held)) return "the written file reads back as a different workbook";
  } catch (const sim::WorkbookFormatError& refused) {
    return std::string("the file Excel writes is refused: ") + refused.what();
  } catch (const host::AutomationError& failure) {
    return "a workbook the reader accepted cannot be held: " + failure.Description();
  } catch (const std::exception& other) {
    return std::string("holding or writing the workbook failed: ") + other.what();
  }
  return std::nullopt;
}

}  // namespace corvane::fuzz
