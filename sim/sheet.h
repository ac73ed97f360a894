// A sheet of any kind: worksheet, chart sheet, Excel 5 module sheet, Excel 4 macro sheet or
// dialog sheet, with its page set-up. Worksheets and macro sheets also have cells.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/args.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class WorkbookObject;
class VBComponentObject;

class SheetObject : public SimObject {
 public:
  SheetObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<WorkbookObject> workbook,
              SheetModel model);

  SheetModel& model() { return model_; }
  const SheetModel& model() const { return model_; }
  const std::string& name() const { return model_.name; }
  SheetKind kind() const { return model_.kind; }
  bool HasCells() const {
    return model_.kind == SheetKind::kWorksheet || model_.kind == SheetKind::kMacroSheet;
  }
  bool HasDocumentModule() const {
    return model_.kind == SheetKind::kWorksheet || model_.kind == SheetKind::kChart;
  }
  std::shared_ptr<WorkbookObject> workbook() const { return workbook_.lock(); }
  void MoveTo(std::weak_ptr<WorkbookObject> workbook) { workbook_ = std::move(workbook); }
  bool deleted() const { return deleted_; }
  void MarkDeleted();
  // The rows a sheet has: 65,536 in a workbook kept as ".xls", else 1,048,576.
  int32_t MaxRows() const;
  int32_t MaxColumns() const;

  const std::shared_ptr<VBComponentObject>& document_module() const { return document_module_; }
  void SetDocumentModule(std::shared_ptr<VBComponentObject> module) {
    document_module_ = std::move(module);
  }
  // The used range's rectangle: cells with a value or formatting, and cells with notes.
  std::optional<Rect> UsedRect() const;
  // The last cell (row, column) as SpecialCells(xlCellTypeLastCell) gives it; notes count.
  std::pair<int32_t, int32_t> LastCell() const;
  // The code name: the document module's name ("" for sheets without one).
  std::string CodeName() const;

  static const MemberTable<SheetObject>& CommonMembers();
  static const MemberTable<SheetObject>& WorksheetMembers();
  static void AddCommonMembers(MemberTable<SheetObject>& table);

 protected:
  host::Variant InvokeTable(std::string_view member, host::InvokeKind kind,
                            std::span<const host::Variant> args) override;
  std::string ClassName() const override;
  bool Alive() const override;

 private:
  host::Variant RangeOf(std::vector<Rect> areas, bool rows = false);
  host::Variant RangeMember(const Args& args);
  void PutVisible(const host::Variant& value);
  host::Variant VisibleValue() const;
  host::Variant TypeValue() const;
  std::shared_ptr<WorkbookObject> RequireWorkbook() const;

  std::weak_ptr<WorkbookObject> workbook_;
  SheetModel model_;
  std::shared_ptr<VBComponentObject> document_module_;
  bool deleted_ = false;
};

class GraphicObject : public SimObjectOf<GraphicObject> {
 public:
  GraphicObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet,
                PageSetupModel::Slot slot);
  static const MemberTable<GraphicObject>& Members();

 protected:
  std::string ClassName() const override { return "Graphic"; }
  bool Alive() const override { return !sheet_->deleted(); }

 private:
  std::shared_ptr<SheetObject> sheet_;
  PageSetupModel::Slot slot_;
};

class PageSetupObject : public SimObjectOf<PageSetupObject> {
 public:
  PageSetupObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet);
  static const MemberTable<PageSetupObject>& Members();

 protected:
  std::string ClassName() const override { return "PageSetup"; }
  bool Alive() const override { return !sheet_->deleted(); }

 private:
  std::shared_ptr<SheetObject> sheet_;
};

}  // namespace corvane::sim
