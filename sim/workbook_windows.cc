#include "sim/workbook_windows.h"

#include "sim/application.h"
#include "sim/args.h"
#include "sim/workbook.h"

namespace corvane::sim {

WindowObject::WindowObject(std::shared_ptr<Instruments> instruments,
                           std::weak_ptr<WorkbookObject> workbook)
    : SimObjectOf(std::move(instruments)), workbook_(std::move(workbook)) {}

bool WindowObject::Alive() const {
  auto workbook = workbook_.lock();
  return workbook && !workbook->closed();
}

const MemberTable<WindowObject>& WindowObject::Members() {
  using Self = WindowObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Flag("Visible", &Self::visible_);
    t.Property("Caption", [](Self& self, const Args&) -> host::Variant {
      auto workbook = self.workbook_.lock();
      return workbook ? workbook->name() : std::string();
    });
    t.Method("Activate", [](Self& self, const Args&) -> host::Variant {
      auto workbook = self.workbook_.lock();
      if (auto app = workbook ? workbook->app() : nullptr) app->Activate(workbook);
      return {};
    });
    return t;
  }();
  return table;
}

WindowsObject::WindowsObject(std::shared_ptr<Instruments> instruments,
                             std::shared_ptr<ApplicationObject> app,
                             std::shared_ptr<WorkbookObject> only)
    : SimCollectionOf(std::move(instruments)), app_(std::move(app)), only_(std::move(only)) {}

std::vector<std::shared_ptr<WindowObject>> WindowsObject::List() const {
  std::vector<std::shared_ptr<WindowObject>> windows;
  if (only_) {
    if (!only_->closed()) windows.push_back(only_->window());
    return windows;
  }
  if (app_ == nullptr) return windows;
  for (const auto& workbook : app_->ZOrder()) windows.push_back(workbook->window());
  return windows;
}

const MemberTable<WindowsObject>& WindowsObject::Members() {
  using Self = WindowsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(t);
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
