#include "sim/dialogs.h"

#include "sim/application.h"
#include "sim/args.h"
#include "sim/excel_errors.h"

namespace corvane::sim {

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

}  // namespace corvane::sim
