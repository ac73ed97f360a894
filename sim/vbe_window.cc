#include "sim/vbe_window.h"

#include "sim/args.h"

namespace corvane::sim {

const MemberTable<VBEWindowObject>& VBEWindowObject::Members() {
  using Self = VBEWindowObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Flag("Visible", &Self::visible_);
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
