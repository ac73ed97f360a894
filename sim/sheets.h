// The Sheets collection of a workbook, and its Worksheets view (worksheets only; Excel's type
// library names both "Sheets").
#pragma once

#include <memory>
#include <vector>

#include "sim/sim_object.h"

namespace corvane::sim {

class SheetObject;
class WorkbookObject;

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
