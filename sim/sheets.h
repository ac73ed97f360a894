// The Sheets collection of a workbook, and its Worksheets view (worksheets only; Excel's type
// library names both "Sheets").
#pragma once

#include <memory>
#include <vector>

#include "sim/args.h"
#include "sim/collection.h"
#include "sim/member_table.h"

namespace corvane::sim {

class SheetObject;
class WorkbookObject;

// Move(Before, After) of sheets of the workbook `from`, as Sheets.Move and a sheet's own Move
// take it: before or after the anchor sheet, in the anchor's workbook. what names the class in
// the failure when neither is given.
void MoveSheetsAsAsked(WorkbookObject& from,
                       const std::vector<std::shared_ptr<SheetObject>>& sheets, const Args& args,
                       const char* what);

class SheetsObject : public SimCollectionOf<SheetsObject> {
 public:
  enum class Filter { kAll, kWorksheets };
  SheetsObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<WorkbookObject> workbook,
               Filter filter);
  static const MemberTable<SheetsObject>& Members();
  // The sheets the filter selects, in tab order.
  std::vector<std::shared_ptr<SheetObject>> List() const;

 protected:
  std::string ClassName() const override { return "Sheets"; }
  bool Alive() const override;

 private:
  std::shared_ptr<SheetObject> Find(const std::string& name) const;
  host::Variant Add(const Args& args) const;
  host::Variant Move(const Args& args) const;

  std::shared_ptr<WorkbookObject> workbook_;
  Filter filter_;
};

}  // namespace corvane::sim
