// Sheets.Move between workbooks: the sheets with their code and their names, as Excel moves them.
#include <unordered_set>

#include "sim/application.h"
#include "sim/excel_errors.h"
#include "sim/package_rules.h"
#include "sim/sheet.h"
#include "sim/text.h"
#include "sim/vba_project.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}

// The words of the sheets' formulas that may be names: runs of name characters outside
// texts, not followed by "(" (a function) or "!" (a sheet), not preceded by "!" or "]".
std::unordered_set<std::string, CaseInsensitiveHash, CaseInsensitiveEqual> WordsOfFormulas(
    const std::vector<std::shared_ptr<SheetObject>>& sheets) {
  std::unordered_set<std::string, CaseInsensitiveHash, CaseInsensitiveEqual> words;
  for (const auto& sheet : sheets) {
    sheet->model().cells.ForEachCell([&](int32_t, int32_t, const CellValue& cell) {
      if (cell.kind != CellValue::Kind::kFormula) return;
      const std::string& f = cell.text;
      bool in_text = false;
      for (std::size_t i = 0; i < f.size();) {
        if (f[i] == '"') in_text = !in_text;
        if (in_text || !IsIdentifierChar(f[i])) {
          ++i;
          continue;
        }
        std::size_t end = i;
        while (end < f.size() && IsIdentifierChar(f[end])) ++end;
        const bool qualified = i > 0 && (f[i - 1] == '!' || f[i - 1] == ']');
        const bool called = end < f.size() && (f[end] == '(' || f[end] == '!');
        if (!qualified && !called) words.insert(f.substr(i, end - i));
        i = end;
      }
    });
  }
  return words;
}

}  // namespace

void WorkbookObject::MoveSheets(const std::vector<std::shared_ptr<SheetObject>>& sheets,
                                const std::shared_ptr<WorkbookObject>& target,
                                std::size_t position) {
  if (sheets.empty()) return;
  if (auto app = app_.lock(); app && app->refuses_group_move_with_tables() && sheets.size() > 1)
    for (const auto& sheet : sheets)
      if (!sheet->model().tables.empty())
        ThrowExcelError(
            "You can't copy or move a group of sheets that contain a table. To copy or move the "
            "sheets, select each sheet individually.");
  if (target.get() == this) {
    // Within the workbook: the sheets go, in order, before the sheet now at position.
    const SheetObject* before = position < sheets_.size() ? sheets_[position].get() : nullptr;
    std::unordered_set<const SheetObject*> moving;
    for (const auto& sheet : sheets) moving.insert(sheet.get());
    while (before != nullptr && moving.count(before)) {
      std::size_t next = IndexOf(*before) + 1;
      before = next < sheets_.size() ? sheets_[next].get() : nullptr;
    }
    std::erase_if(sheets_, [&](const auto& s) { return moving.count(s.get()) > 0; });
    std::size_t at = before ? IndexOf(*before) : sheets_.size();
    sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(at), sheets.begin(), sheets.end());
    ActivateSheet(sheets.front());
    return;
  }
  if (target->closed()) ThrowDisconnected();
  const bool all = sheets.size() == sheets_.size();
  int32_t moving_visible = 0;
  for (const auto& sheet : sheets)
    if (sheet->model().visible == Visibility::kVisible) ++moving_visible;
  const bool leaves_no_visible = !all && visible_sheets_ - moving_visible < 1;
  if (header_.protect_structure || target->protect_structure() || leaves_no_visible)
    ThrowExcelError("Move method of Sheets class failed");
  // Excel refuses whatever the sheets hold: a compatibility-mode workbook has fewer rows.
  if (target->limits_.rows < limits_.rows || target->limits_.columns < limits_.columns)
    ThrowExcelError(
        "Excel cannot insert the sheets into the destination workbook, because it contains "
        "fewer rows and columns than the source workbook. To move or copy the data to the "
        "destination workbook, you can select the data, and then use the Copy and Paste "
        "commands to insert it into the sheets of another workbook.");

  RefusePackageMove(header_, target->header_);

  auto self = Self<WorkbookObject>();  // this workbook may close below
  std::unordered_set<const SheetObject*> moved;
  // A name arriving where the target has one of that name gives way to the target's (Excel's
  // answer with alerts off).
  auto arrive = [&](const std::shared_ptr<NameObject>& name) {
    if (target->names_.map().count(name->Key()) != 0) return name->Detach();
    name->MoveTo(target);
    target->names_.map().emplace(name->Key(), name);
  };
  for (const auto& sheet : sheets) {
    moved.insert(sheet.get());
    std::vector<std::shared_ptr<NameObject>> local = TakeLocalNames(*sheet);
    RemoveSheet(*sheet);
    sheet->model().name = target->FreeSheetName(sheet->name());
    sheet->MoveTo(target);
    if (auto module = sheet->document_module()) {
      ModuleModel code = module->module();
      project_->Remove(module);
      sheet->SetDocumentModule(target->project_->Add(std::move(code)));
    }
    target->InsertSheet(sheet, position++);
    // A sheet's own names always go with it.
    for (const auto& name : local) arrive(name);
  }
  // Workbook-level names that refer to moved sheets only travel with them. Names the moved
  // formulas use and that refer to no sheet at all are copied, so that the formulas keep
  // working (the source keeps its own). The names of the sheets left behind stay with them.
  const auto words = WordsOfFormulas(sheets);
  for (auto it = names_.map().begin(); it != names_.map().end();) {
    const auto name = it->second;
    if (name->scope() != nullptr) {
      ++it;
      continue;
    }
    const bool refers_only_to_moved = name->refers_to().RefersOnlyTo(
        [&](const SheetObject* sheet) { return moved.count(sheet) > 0; });
    if (refers_only_to_moved) {
      arrive(name);
      it = names_.map().erase(it);
      continue;
    }
    ++it;
    const bool refers_to_a_sheet = !name->refers_to().Sheets().empty();
    if (!refers_to_a_sheet && words.count(name->name()) != 0 &&
        target->names_.map().count(name->Key()) == 0)
      target->names_.map().emplace(
          name->Key(), std::make_shared<NameObject>(instruments(), target, name->name(),
                                                    name->refers_to(), nullptr, name->visible()));
  }
  target->ActivateSheet(sheets.front());
  if (auto app = app_.lock()) app->Activate(target);
  if (sheets_.empty()) CloseNow();
}

}  // namespace corvane::sim
