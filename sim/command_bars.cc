#include "sim/command_bars.h"

#include <algorithm>

#include "host/ascii.h"
#include "host/office.h"
#include "host/vb_errors.h"
#include "sim/args.h"

namespace corvane::sim {

CommandBarButtonObject::CommandBarButtonObject(std::shared_ptr<Instruments> instruments,
                                               std::weak_ptr<CommandBarObject> bar,
                                               ControlRecord record)
    : SimObjectOf(std::move(instruments)), bar_(std::move(bar)), record_(std::move(record)) {}

const MemberTable<CommandBarButtonObject>& CommandBarButtonObject::Members() {
  using Self = CommandBarButtonObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    auto text = [&t](const char* name, std::string ControlRecord::*field) {
      t.Property(
          name, [field](Self& self, const Args&) -> host::Variant { return self.record_.*field; },
          [field](Self& self, const Args&, const host::Variant& value) {
            self.record_.*field = PutValue(value).Text(0);
          });
    };
    text("Caption", &ControlRecord::caption);
    text("Tag", &ControlRecord::tag);
    text("Parameter", &ControlRecord::parameter);
    text("OnAction", &ControlRecord::on_action);
    text("TooltipText", &ControlRecord::caption);
    t.Property(
        "Style", [](Self& self, const Args&) -> host::Variant { return self.record_.style; },
        [](Self& self, const Args&, const host::Variant& value) {
          self.record_.style = PutValue(value).Long(0);
        });
    t.Property("Id", [](Self& self, const Args&) -> host::Variant { return self.record_.id; });
    t.Property("Type", [](Self& self, const Args&) -> host::Variant { return self.record_.type; });
    t.Property(
        "Visible", [](Self&, const Args&) -> host::Variant { return true; },
        [](Self&, const Args&, const host::Variant&) {});
    t.Property(
        "Enabled", [](Self&, const Args&) -> host::Variant { return true; },
        [](Self&, const Args&, const host::Variant&) {});
    t.Method(
        "Delete",
        [](Self& self, const Args& args) -> host::Variant {
          if (args.Has(0)) args.Bool(0);
          if (auto bar = self.bar_.lock()) bar->RemoveControl(&self);
          self.deleted_ = true;
          return {};
        },
        0, 1);
    t.Method("Execute", [](Self& self, const Args&) -> host::Variant {
      self.Click();
      return {};
    });
    return t;
  }();
  return table;
}

bool CommandBarButtonObject::Click() {
  auto self = Self<CommandBarButtonObject>();
  std::vector<std::shared_ptr<host::EventSink>> sinks;
  for (auto& [cookie, sink] : sinks_) sinks.push_back(sink);
  host::Variant args[2] = {host::Variant(host::Object(self)), host::Variant(false)};
  for (auto& sink : sinks) {
    sink->Raise("Click", std::span(args, 2));
    args[0] = host::Variant(host::Object(self));  // the control argument is not by reference
  }
  return args[1].ToBool();
}

uint32_t CommandBarButtonObject::Subscribe(std::string_view events,
                                           std::shared_ptr<host::EventSink> sink) {
  if (!host::SameTextIgnoringCase(events, host::kCommandBarButtonEvents))
    return SimObject::Subscribe(events, std::move(sink));
  if (sink == nullptr) throw host::AutomationError::FromHresult(0x80004003, "Invalid pointer.");
  uint32_t cookie = next_cookie_++;
  sinks_.emplace(cookie, std::move(sink));
  return cookie;
}

void CommandBarButtonObject::Unsubscribe(uint32_t cookie) {
  if (sinks_.erase(cookie) == 0) SimObject::Unsubscribe(cookie);
}

CommandBarObject::CommandBarObject(std::shared_ptr<Instruments> instruments, std::string name)
    : SimObjectOf(std::move(instruments)), name_(std::move(name)) {}

std::shared_ptr<CommandBarButtonObject> CommandBarObject::FindByTag(std::string_view tag) const {
  for (const auto& control : controls_)
    if (control->record().tag == tag) return control;
  return nullptr;
}

std::shared_ptr<CommandBarButtonObject> CommandBarObject::AddControl(ControlRecord record,
                                                                     std::size_t position) {
  auto control =
      std::make_shared<CommandBarButtonObject>(instruments(), Self<CommandBarObject>(), record);
  position = std::min(position, controls_.size());
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(position), control);
  return control;
}

void CommandBarObject::RemoveControl(const CommandBarButtonObject* control) {
  std::erase_if(controls_, [&](const auto& c) { return c.get() == control; });
}

const MemberTable<CommandBarObject>& CommandBarObject::Members() {
  using Self = CommandBarObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("Name", [](Self& self, const Args&) -> host::Variant { return self.name_; });
    t.Property("NameLocal", [](Self& self, const Args&) -> host::Variant { return self.name_; });
    t.Property(
        "Visible", [](Self&, const Args&) -> host::Variant { return true; },
        [](Self&, const Args&, const host::Variant&) {});
    t.Collection("Controls", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(
          std::make_shared<CommandBarControlsObject>(self.instruments(), self.Self<Self>()));
    });
    // FindControl(Type, Id, Tag, Visible, Recursive): the first control matching every
    // criterion given; Nothing when none does.
    t.Method(
        "FindControl",
        [](Self& self, const Args& args) -> host::Variant {
          for (const auto& control : self.controls_) {
            const ControlRecord& r = control->record();
            if (args.Has(0) && args.Long(0) != r.type) continue;
            if (args.Has(1) && args.Long(1) != r.id) continue;
            if (args.Has(2) && args.Text(2) != r.tag) continue;
            if (args.Has(3)) args.Bool(3);
            if (args.Has(4)) args.Bool(4);
            return ObjectValue(control);
          }
          return ObjectValue(nullptr);
        },
        0, 5);
    return t;
  }();
  return table;
}

CommandBarControlsObject::CommandBarControlsObject(std::shared_ptr<Instruments> instruments,
                                                   std::shared_ptr<CommandBarObject> bar)
    : SimCollectionOf(std::move(instruments)), bar_(std::move(bar)) {}

const MemberTable<CommandBarControlsObject>& CommandBarControlsObject::Members() {
  using Self = CommandBarControlsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    // Office answers a control or bar it does not have with 5, not 9.
    AddCountAndItem(
        t,
        [](Self& self, const std::string& caption) -> host::Object {
          for (const auto& control : self.bar_->controls())
            if (host::SameTextIgnoringCase(control->record().caption, caption)) return control;
          return nullptr;
        },
        host::vb::InvalidProcedureCall());
    // Add(Type, Id, Parameter, Before, Temporary)
    t.Method(
        "Add",
        [](Self& self, const Args& args) -> host::Variant {
          ControlRecord record;
          if (args.Has(0)) record.type = args.Long(0);
          if (record.type != host::msoControlButton)
            throw host::vb::InvalidProcedureCall();  // only buttons are modelled
          if (args.Has(1)) record.id = args.Long(1);
          if (args.Has(2)) record.parameter = args.Text(2);
          std::size_t position = self.bar_->controls().size();
          if (args.Has(3)) {
            int32_t before = args.Long(3);
            if (before < 1 || before > static_cast<int32_t>(position) + 1)
              throw host::vb::InvalidProcedureCall();
            position = static_cast<std::size_t>(before - 1);
          }
          if (args.Has(4)) record.temporary = args.Bool(4);
          return ObjectValue(self.bar_->AddControl(std::move(record), position));
        },
        0, 5);
    return t;
  }();
  return table;
}

CommandBarsObject::CommandBarsObject(std::shared_ptr<Instruments> instruments,
                                     const CommandBarsSnapshot& bars)
    : SimCollectionOf(std::move(instruments)) {
  for (const CommandBarRecord& record : bars.bars) {
    auto bar = std::make_shared<CommandBarObject>(this->instruments(), record.name);
    bars_.push_back(bar);
    for (const ControlRecord& control : record.controls)
      bar->AddControl(control, bar->controls().size());
  }
}

std::shared_ptr<CommandBarObject> CommandBarsObject::Find(std::string_view name) const {
  for (const auto& bar : bars_)
    if (host::SameTextIgnoringCase(bar->name(), name)) return bar;
  return nullptr;
}

bool CommandBarsObject::Remove(std::string_view name) {
  auto bar = Find(name);
  if (bar == nullptr) return false;
  bar->Detach();
  std::erase(bars_, bar);
  return true;
}

CommandBarsSnapshot CommandBarsObject::All() const {
  CommandBarsSnapshot snapshot;
  snapshot.bars.clear();
  for (const auto& bar : bars_) {
    CommandBarRecord record{bar->name(), {}};
    for (const auto& control : bar->controls()) record.controls.push_back(control->record());
    snapshot.bars.push_back(std::move(record));
  }
  return snapshot;
}

CommandBarsSnapshot CommandBarsObject::Persistent() const {
  CommandBarsSnapshot snapshot = All();
  for (auto& bar : snapshot.bars)
    std::erase_if(bar.controls, [](const ControlRecord& c) { return c.temporary; });
  return snapshot;
}

const MemberTable<CommandBarsObject>& CommandBarsObject::Members() {
  using Self = CommandBarsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(
        t, [](Self& self, const std::string& name) -> host::Object { return self.Find(name); },
        host::vb::InvalidProcedureCall());
    t.Method(
        "FindControl",
        [](Self& self, const Args& args) -> host::Variant {
          for (const auto& bar : self.bars_)
            for (const auto& control : bar->controls()) {
              const ControlRecord& r = control->record();
              if (args.Has(0) && args.Long(0) != r.type) continue;
              if (args.Has(1) && args.Long(1) != r.id) continue;
              if (args.Has(2) && args.Text(2) != r.tag) continue;
              return ObjectValue(control);
            }
          return ObjectValue(nullptr);
        },
        0, 4);
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
