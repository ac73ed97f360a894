#include "sim/sheets.h"

#include "host/excel_constants.h"
#include "sim/application.h"
#include "sim/excel_errors.h"
#include "sim/sheet.h"
#include "sim/workbook.h"

namespace corvane::sim {

SheetsObject::SheetsObject(std::shared_ptr<Instruments> instruments,
                           std::shared_ptr<WorkbookObject> workbook, Filter filter)
    : SimCollectionOf(std::move(instruments)), workbook_(std::move(workbook)), filter_(filter) {}

bool SheetsObject::Alive() const {
  return !workbook_->closed();
}

std::vector<std::shared_ptr<SheetObject>> SheetsObject::List() const {
  if (filter_ == Filter::kAll) return workbook_->sheets();
  std::vector<std::shared_ptr<SheetObject>> selected;
  for (const auto& sheet : workbook_->sheets())
    if (sheet->kind() == SheetKind::kWorksheet) selected.push_back(sheet);
  return selected;
}

std::shared_ptr<SheetObject> SheetsObject::Find(const std::string& name) const {
  auto sheet = workbook_->FindSheet(name);
  if (sheet == nullptr ||
      (filter_ == Filter::kWorksheets && sheet->kind() != SheetKind::kWorksheet))
    return nullptr;
  return sheet;
}

// Add(Before, After, Count, Type): without Before and After the sheet goes before the active
// sheet of the active workbook.
host::Variant SheetsObject::Add(const Args& args) const {
  std::shared_ptr<WorkbookObject> target;
  std::size_t position = 0;
  if (args.Has(0) || args.Has(1)) {
    const bool after = !args.Has(0);
    auto anchor = args.ObjectOf<SheetObject>(after ? 1 : 0);
    target = anchor->workbook();
    if (target == nullptr) ThrowDisconnected();
    position = target->IndexOf(*anchor) + (after ? 1 : 0);
  } else {
    auto app = workbook_->app();
    target = app ? app->ActiveWorkbook() : nullptr;
    if (target == nullptr) target = workbook_;
    auto active = target->ActiveSheet();
    position = active ? target->IndexOf(*active) : 0;
  }
  const int32_t count = args.Has(2) ? args.Long(2) : 1;
  if (count < 1) ThrowExcelError("Add method of Sheets class failed");
  SheetKind kind = SheetKind::kWorksheet;
  if (args.Has(3)) {
    switch (args.Long(3)) {
      case host::xlWorksheet:
        kind = SheetKind::kWorksheet;
        break;
      case host::xlChart:
        kind = SheetKind::kChart;
        break;
      case host::xlExcel4MacroSheet:
      case host::xlExcel4IntlMacroSheet:
        kind = SheetKind::kMacroSheet;
        break;
      case host::xlDialogSheet:
        kind = SheetKind::kDialogSheet;
        break;
      default:
        ThrowExcelError("Add method of Sheets class failed");
    }
  }
  std::shared_ptr<SheetObject> added;
  for (int32_t i = 0; i < count; ++i) added = target->AddSheet(kind, position);
  return ObjectValue(added);
}

void MoveSheetsAsAsked(WorkbookObject& from,
                       const std::vector<std::shared_ptr<SheetObject>>& sheets, const Args& args,
                       const char* what) {
  if (!args.Has(0) && !args.Has(1))
    ThrowExcelError(
        std::string("The sim moves sheets before or after a sheet only: Move method of ") + what +
        " class failed");
  const bool after = !args.Has(0);
  auto anchor = args.ObjectOf<SheetObject>(after ? 1 : 0);
  auto target = anchor->workbook();
  if (target == nullptr || anchor->deleted()) ThrowDisconnected();
  const std::size_t position = target->IndexOf(*anchor) + (after ? 1 : 0);
  from.MoveSheets(sheets, target, position);
}

// Move(Before, After)
host::Variant SheetsObject::Move(const Args& args) const {
  MoveSheetsAsAsked(*workbook_, List(), args, "Sheets");
  return {};
}

const MemberTable<SheetsObject>& SheetsObject::Members() {
  using Self = SheetsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(
        t, [](Self& self, const std::string& name) -> host::Object { return self.Find(name); });
    t.Method(
        "Add", [](Self& self, const Args& args) { return self.Add(args); }, 0, 4);
    t.Method(
        "Move", [](Self& self, const Args& args) { return self.Move(args); }, 0, 2);
    t.Property("Parent", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.workbook_);
    });
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
