// Sheets.Move between workbooks: the sheets with their code and their names, as Excel moves them.
#include <unordered_set>

#include "sim/application.h"
#include "sim/sheet.h"
#include "sim/vba_project.h"
#include "sim/workbook.h"

namespace corvane::sim {

void WorkbookObject::MoveSheets(const std::vector<std::shared_ptr<SheetObject>>& sheets,
                                const std::shared_ptr<WorkbookObject>& target,
                                std::size_t position) {
  if (sheets.empty()) return;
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

  auto self = Self<WorkbookObject>();  // this workbook may close below
  std::unordered_set<const SheetObject*> moved;
  for (const auto& sheet : sheets) {
    moved.insert(sheet.get());
    RemoveSheet(*sheet);
    sheet->model().name = target->FreeSheetName(sheet->name());
    sheet->MoveTo(target);
    if (auto module = sheet->document_module()) {
      ModuleModel code = module->module();
      project_->Remove(module);
      sheet->SetDocumentModule(target->project_->Add(std::move(code)));
    }
    target->InsertSheet(sheet, position++);
  }
  // Names that refer to moved sheets only travel with them; where the target has a name of
  // its own by that name, the target's is kept (Excel's answer with alerts off).
  for (auto it = names_.map().begin(); it != names_.map().end();) {
    const auto& name = it->second;
    if (!name->refers_to().RefersOnlyTo(
            [&](const SheetObject* sheet) { return moved.count(sheet) > 0; })) {
      ++it;
      continue;
    }
    // Hinted at the end: the names come in the table's order, so n of them cost n.
    auto& target_names = target->names_.map();
    const std::size_t held = target_names.size();
    target_names.emplace_hint(target_names.end(), name->name(), name);
    if (target_names.size() > held)
      name->MoveTo(target);
    else
      name->Detach();
    it = names_.map().erase(it);
  }
  target->ActivateSheet(sheets.front());
  if (auto app = app_.lock()) app->Activate(target);
  if (sheets_.empty()) CloseNow();
}

}  // namespace corvane::sim
