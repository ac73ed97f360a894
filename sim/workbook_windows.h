// Workbook windows: a workbook's window, and the Windows collection of the application (front
// to back) or of one workbook.
#pragma once

#include <memory>
#include <vector>

#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

class ApplicationObject;
class WorkbookObject;

class WindowObject : public SimObjectOf<WindowObject> {
 public:
  WindowObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<WorkbookObject> workbook);
  static const MemberTable<WindowObject>& Members();
  bool visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }

 protected:
  std::string ClassName() const override { return "Window"; }
  bool Alive() const override;

 private:
  std::weak_ptr<WorkbookObject> workbook_;
  bool visible_ = true;
};

class WindowsObject : public SimCollectionOf<WindowsObject> {
 public:
  WindowsObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<ApplicationObject> app,
                std::shared_ptr<WorkbookObject> only = nullptr);
  static const MemberTable<WindowsObject>& Members();
  std::vector<std::shared_ptr<WindowObject>> List() const;

 protected:
  std::string ClassName() const override { return "Windows"; }

 private:
  std::shared_ptr<ApplicationObject> app_;
  std::shared_ptr<WorkbookObject> only_;  // a workbook's own Windows
};

}  // namespace corvane::sim
