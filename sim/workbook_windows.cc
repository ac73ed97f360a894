#include "sim/workbook_windows.h"

#include "sim/application.h"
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
    t.Property(
        "Visible", [](Self& self, const Args&) -> host::Variant { return self.visible_; },
        [](Self& self, const Args&, const host::Variant& value) {
          self.visible_ = PutValue(value).Bool(0);
        });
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

DialogObject::DialogObject(std::shared_ptr<Instruments> instruments,
                           std::weak_ptr<ApplicationObject> app, int32_t index)
    : SimObjectOf(std::move(instruments)), app_(std::move(app)), index_(index) {}

const MemberTable<DialogObject>& DialogObject::Members() {
  using Self = DialogObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Method(
        "Show",
        [](Self& self, const Args&) -> host::Variant {
          auto app = self.app_.lock();
          if (app == nullptr) ThrowDisconnected();
          app->RecordDialog(self.index_);
          return app->DialogResult();
        },
        0, 30);
    return t;
  }();
  return table;
}

DialogsObject::DialogsObject(std::shared_ptr<Instruments> instruments,
                             std::weak_ptr<ApplicationObject> app)
    : SimObjectOf(std::move(instruments)), app_(std::move(app)) {}

const MemberTable<DialogsObject>& DialogsObject::Members() {
  using Self = DialogsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property(
        "Item",
        [](Self& self, const Args& args) -> host::Variant {
          int32_t index = args.Long(0);
          if (index < 1 || index > 1200)
            ThrowExcelError("Unable to get the Item property of the Dialogs class");
          return ObjectValue(std::make_shared<DialogObject>(self.instruments(), self.app_, index));
        },
        nullptr, 1, 1);
    t.Property("Count", [](Self&, const Args&) -> host::Variant { return int32_t{258}; });
    return t;
  }();
  return table;
}

const MemberTable<VBEWindowObject>& VBEWindowObject::Members() {
  using Self = VBEWindowObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property(
        "Visible", [](Self& self, const Args&) -> host::Variant { return self.visible_; },
        [](Self& self, const Args&, const host::Variant& value) {
          self.visible_ = PutValue(value).Bool(0);
        });
    t.Property("Caption", [](Self&, const Args&) -> host::Variant {
      return std::string("Microsoft Visual Basic");
    });
    return t;
  }();
  return table;
}

VBEObject::VBEObject(std::shared_ptr<Instruments> instruments)
    : SimObjectOf(std::move(instruments)),
      main_window_(std::make_shared<VBEWindowObject>(this->instruments())) {}

const MemberTable<VBEObject>& VBEObject::Members() {
  using Self = VBEObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("MainWindow", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.main_window_);
    });
    t.Property("Version", [](Self&, const Args&) -> host::Variant { return std::string("6.05"); });
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
