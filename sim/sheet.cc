#include "sim/sheet.h"

#include "host/excel_constants.h"
#include "sim/application.h"
#include "sim/cell_address.h"
#include "sim/excel_errors.h"
#include "sim/range.h"
#include "sim/sheet_objects.h"
#include "sim/sheets.h"
#include "sim/vba_project.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

constexpr const char* kPictureMembers[] = {"LeftHeaderPicture",   "CenterHeaderPicture",
                                           "RightHeaderPicture",  "LeftFooterPicture",
                                           "CenterFooterPicture", "RightFooterPicture"};

}  // namespace

SheetObject::SheetObject(std::shared_ptr<Instruments> instruments,
                         std::weak_ptr<WorkbookObject> workbook, SheetModel model)
    : SimObject(std::move(instruments)), workbook_(std::move(workbook)), model_(std::move(model)) {}

void SheetObject::MarkDeleted() {
  deleted_ = true;
  model_.cells.Clear();
  document_module_.reset();
}

int32_t SheetObject::MaxRows() const {
  auto workbook = workbook_.lock();
  return workbook ? workbook->MaxRows() : kMaxRows;
}

int32_t SheetObject::MaxColumns() const {
  return MaxRows() == kMaxRowsXls ? kMaxColumnsXls : kMaxColumns;
}

std::optional<Rect> SheetObject::UsedRect() const {
  std::optional<Rect> used = model_.cells.UsedRect();
  const std::optional<Rect> notes = NotesRect(model_.notes);
  if (!notes) return used;
  if (!used) return notes;
  return Rect{std::min(used->top, notes->top), std::min(used->left, notes->left),
              std::max(used->bottom, notes->bottom), std::max(used->right, notes->right)};
}

std::pair<int32_t, int32_t> SheetObject::LastCell() const {
  auto [row, column] = model_.cells.LastCell();
  if (const std::optional<Rect> notes = NotesRect(model_.notes))
    return {std::max(row, notes->bottom), std::max(column, notes->right)};
  return {row, column};
}

std::string SheetObject::CodeName() const {
  return document_module_ ? document_module_->name() : "";
}

bool SheetObject::Alive() const {
  auto workbook = workbook_.lock();
  return !deleted_ && workbook && !workbook->closed();
}

std::string SheetObject::ClassName() const {
  switch (model_.kind) {
    case SheetKind::kChart:
      return "Chart";
    case SheetKind::kModule:
      return "Module";
    case SheetKind::kDialogSheet:
      return "DialogSheet";
    default:
      return "Worksheet";  // an Excel 4 macro sheet too
  }
}

host::Variant SheetObject::InvokeTable(std::string_view member, host::InvokeKind kind,
                                       std::span<const host::Variant> args) {
  return InvokeMember(*this, HasCells() ? WorksheetMembers() : CommonMembers(), member, kind, args);
}

std::shared_ptr<WorkbookObject> SheetObject::RequireWorkbook() const {
  auto workbook = workbook_.lock();
  if (workbook == nullptr) ThrowDisconnected();
  return workbook;
}

host::Variant SheetObject::VisibleValue() const {
  switch (model_.visible) {
    case Visibility::kVisible:
      return host::xlSheetVisible;
    case Visibility::kHidden:
      return host::xlSheetHidden;
    case Visibility::kVeryHidden:
      return host::xlSheetVeryHidden;
  }
  return host::xlSheetVisible;
}

void SheetObject::PutVisible(const host::Variant& value) {
  Visibility visible;
  if (const bool* flag = value.As<bool>()) {
    visible = *flag ? Visibility::kVisible : Visibility::kHidden;
  } else {
    int32_t number = PutValue(value).Long(0);
    if (number == host::xlSheetVisible || number == 1)
      visible = Visibility::kVisible;
    else if (number == host::xlSheetHidden)
      visible = Visibility::kHidden;
    else if (number == host::xlSheetVeryHidden)
      visible = Visibility::kVeryHidden;
    else
      ThrowExcelError("Unable to set the Visible property of the " + ClassName() + " class");
  }
  RequireWorkbook()->SetVisibility(*this, visible);
}

host::Variant SheetObject::TypeValue() const {
  switch (model_.kind) {
    case SheetKind::kWorksheet:
      return host::xlWorksheet;
    case SheetKind::kMacroSheet:
      return host::xlExcel4MacroSheet;
    case SheetKind::kChart:
      return host::xlColumnClustered;  // a chart sheet's Type is its chart type
    case SheetKind::kModule:
      return host::xlModule;
    case SheetKind::kDialogSheet:
      return host::xlDialogSheet;
  }
  return host::xlWorksheet;
}

host::Variant SheetObject::RangeOf(std::vector<Rect> areas, bool rows) {
  return ObjectValue(
      std::make_shared<RangeObject>(instruments(), Self<SheetObject>(), std::move(areas),
                                    rows ? RangeObject::View::kRows : RangeObject::View::kCells));
}

// Range(Cell1[, Cell2]): an address text, or the rectangle spanning two ranges of this sheet.
host::Variant SheetObject::RangeMember(const Args& args) {
  auto corner = [&](std::size_t index) -> Rect {
    if (args.At(index).Type() == host::VarType::kText) {
      auto rect = ParseRangeAddress(args.Text(index), MaxRows(), MaxColumns());
      if (!rect) ThrowExcelError("Method 'Range' of object '_Worksheet' failed");
      return *rect;
    }
    auto range = args.ObjectOf<RangeObject>(index);
    if (range->sheet().get() != this)
      ThrowExcelError("Method 'Range' of object '_Worksheet' failed");
    return range->areas().front();
  };
  Rect first = corner(0);
  if (!args.Has(1)) return RangeOf({first});
  Rect second = corner(1);
  return RangeOf(
      {Rect{std::min(first.top, second.top), std::min(first.left, second.left),
            std::max(first.bottom, second.bottom), std::max(first.right, second.right)}});
}

void SheetObject::AddCommonMembers(MemberTable<SheetObject>& t) {
  using Self = SheetObject;
  t.Property(
      "Name", [](Self& self, const Args&) -> host::Variant { return self.model_.name; },
      [](Self& self, const Args&, const host::Variant& value) {
        self.RequireWorkbook()->RenameSheet(self, PutValue(value).Text(0));
      });
  t.Property(
      "Visible", [](Self& self, const Args&) -> host::Variant { return self.VisibleValue(); },
      [](Self& self, const Args&, const host::Variant& value) { self.PutVisible(value); });
  t.Property("Type", [](Self& self, const Args&) -> host::Variant { return self.TypeValue(); });
  t.Property("CodeName", [](Self& self, const Args&) -> host::Variant { return self.CodeName(); });
  t.Property("Index", [](Self& self, const Args&) -> host::Variant {
    return static_cast<int32_t>(self.RequireWorkbook()->IndexOf(self) + 1);
  });
  t.Property("Parent", [](Self& self, const Args&) -> host::Variant {
    return ObjectValue(self.RequireWorkbook());
  });
  t.Method("Delete", [](Self& self, const Args&) -> host::Variant {
    self.RequireWorkbook()->DeleteSheet(self);
    return true;
  });
  // Move(Before, After): this sheet alone.
  t.Method(
      "Move",
      [](Self& self, const Args& args) -> host::Variant {
        MoveSheetsAsAsked(*self.RequireWorkbook(), {self.Self<Self>()}, args, "Worksheet");
        return {};
      },
      0, 2);
  t.Method("Activate", [](Self& self, const Args&) -> host::Variant {
    self.RequireWorkbook()->ActivateSheet(self.Self<Self>());
    return {};
  });
  t.Property("PageSetup", [](Self& self, const Args&) -> host::Variant {
    const std::shared_ptr<ApplicationObject> app = self.RequireWorkbook()->app();
    if (app && !app->printer_installed())
      ThrowExcelError("Unable to get the PageSetup property of the " + self.ClassName() + " class");
    return ObjectValue(std::make_shared<PageSetupObject>(self.instruments(), self.Self<Self>()));
  });
}

const MemberTable<SheetObject>& SheetObject::CommonMembers() {
  static const MemberTable<SheetObject> table = [] {
    MemberTable<SheetObject> t;
    AddCommonMembers(t);
    return t;
  }();
  return table;
}

const MemberTable<SheetObject>& SheetObject::WorksheetMembers() {
  using Self = SheetObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCommonMembers(t);
    t.Property("UsedRange", [](Self& self, const Args&) -> host::Variant {
      self.model_.cells.ResetLastCell();  // working out the used range resets the last cell
      return self.RangeOf({self.UsedRect().value_or(Rect{})});
    });
    t.Property("Shapes", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<ShapesObject>(self.instruments(), self.Self<Self>()));
    });
    t.Property("Cells", [](Self& self, const Args&) -> host::Variant {
      return self.RangeOf({Rect{1, 1, self.MaxRows(), self.MaxColumns()}});
    });
    t.Property("Rows", [](Self& self, const Args&) -> host::Variant {
      return self.RangeOf({Rect{1, 1, self.MaxRows(), self.MaxColumns()}}, true);
    });
    t.Property(
        "Range", [](Self& self, const Args& args) { return self.RangeMember(args); }, nullptr, 1,
        2);
    return t;
  }();
  return table;
}

GraphicObject::GraphicObject(std::shared_ptr<Instruments> instruments,
                             std::shared_ptr<SheetObject> sheet, PageSetupModel::Slot slot)
    : SimObjectOf(std::move(instruments)), sheet_(std::move(sheet)), slot_(slot) {}

const MemberTable<GraphicObject>& GraphicObject::Members() {
  using Self = GraphicObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property(
        "FileName",
        [](Self& self, const Args&) -> host::Variant {
          return self.sheet_->model().page_setup.pictures[self.slot_];
        },
        [](Self& self, const Args&, const host::Variant& value) {
          self.sheet_->model().page_setup.pictures[self.slot_] = PutValue(value).Text(0);
        });
    return t;
  }();
  return table;
}

PageSetupObject::PageSetupObject(std::shared_ptr<Instruments> instruments,
                                 std::shared_ptr<SheetObject> sheet)
    : SimObjectOf(std::move(instruments)), sheet_(std::move(sheet)) {}

const MemberTable<PageSetupObject>& PageSetupObject::Members() {
  using Self = PageSetupObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    for (int slot = 0; slot < 6; ++slot) {
      t.Property(kPictureMembers[slot], [slot](Self& self, const Args&) -> host::Variant {
        return ObjectValue(std::make_shared<GraphicObject>(
            self.instruments(), self.sheet_, static_cast<PageSetupModel::Slot>(slot)));
      });
    }
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
