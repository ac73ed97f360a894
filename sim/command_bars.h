// Office's command bars as Excel shows them: bars by name, their controls, and the Click event
// of a button.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/events.h"
#include "host/office.h"
#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

// A control as it is kept between Excel runs.
struct ControlRecord {
  int32_t type = host::msoControlButton;
  int32_t id = 1;  // 1 = a custom control
  std::string caption;
  std::string tag;
  std::string parameter;
  std::string on_action;
  int32_t style = host::msoButtonAutomatic;
  bool temporary = false;
  bool operator==(const ControlRecord&) const = default;
};

struct CommandBarRecord {
  std::string name;
  std::vector<ControlRecord> controls;
  bool operator==(const CommandBarRecord&) const = default;
};

// The command bars Excel starts with. Office keeps permanent controls in the user's settings,
// so a new Excel run sees the permanent controls of the last one; temporary ones are gone.
struct CommandBarsSnapshot {
  std::vector<CommandBarRecord> bars = {
      {"Worksheet Menu Bar", {}}, {"Standard", {}}, {"Formatting", {}}, {"Tools", {}}};
  bool operator==(const CommandBarsSnapshot&) const = default;
};

class CommandBarObject;

class CommandBarButtonObject : public SimObjectOf<CommandBarButtonObject> {
 public:
  CommandBarButtonObject(std::shared_ptr<Instruments> instruments,
                         std::weak_ptr<CommandBarObject> bar, ControlRecord record);
  static const MemberTable<CommandBarButtonObject>& Members();

  const ControlRecord& record() const { return record_; }
  // Raises Click(Ctrl, CancelDefault) to every subscriber; returns CancelDefault.
  bool Click();
  void Detach() { deleted_ = true; }

 protected:
  std::string ClassName() const override { return "CommandBarButton"; }
  bool Alive() const override { return !deleted_; }
  uint32_t Subscribe(std::string_view events, std::shared_ptr<host::EventSink> sink) override;
  void Unsubscribe(uint32_t cookie) override;

 private:
  std::weak_ptr<CommandBarObject> bar_;
  ControlRecord record_;
  bool deleted_ = false;
  std::map<uint32_t, std::shared_ptr<host::EventSink>> sinks_;
  uint32_t next_cookie_ = 1;
};

class CommandBarControlsObject;

class CommandBarObject : public SimObjectOf<CommandBarObject> {
 public:
  CommandBarObject(std::shared_ptr<Instruments> instruments, std::string name);
  static const MemberTable<CommandBarObject>& Members();

  const std::string& name() const { return name_; }
  std::vector<std::shared_ptr<CommandBarButtonObject>>& controls() { return controls_; }
  std::shared_ptr<CommandBarButtonObject> FindByTag(std::string_view tag) const;
  std::shared_ptr<CommandBarButtonObject> AddControl(ControlRecord record, std::size_t position);
  void RemoveControl(const CommandBarButtonObject* control);
  void Detach() { deleted_ = true; }

 protected:
  std::string ClassName() const override { return "CommandBar"; }
  bool Alive() const override { return !deleted_; }

 private:
  std::string name_;
  std::vector<std::shared_ptr<CommandBarButtonObject>> controls_;
  bool deleted_ = false;
};

class CommandBarControlsObject : public SimCollectionOf<CommandBarControlsObject> {
 public:
  CommandBarControlsObject(std::shared_ptr<Instruments> instruments,
                           std::shared_ptr<CommandBarObject> bar);
  static const MemberTable<CommandBarControlsObject>& Members();
  const std::vector<std::shared_ptr<CommandBarButtonObject>>& List() const {
    return bar_->controls();
  }

 protected:
  std::string ClassName() const override { return "CommandBarControls"; }

 private:
  std::shared_ptr<CommandBarObject> bar_;
};

class CommandBarsObject : public SimCollectionOf<CommandBarsObject> {
 public:
  CommandBarsObject(std::shared_ptr<Instruments> instruments, const CommandBarsSnapshot& bars);
  static const MemberTable<CommandBarsObject>& Members();

  std::shared_ptr<CommandBarObject> Find(std::string_view name) const;
  bool Remove(std::string_view name);
  // The bars with their permanent controls, for the next Excel run.
  CommandBarsSnapshot Persistent() const;
  CommandBarsSnapshot All() const;
  const std::vector<std::shared_ptr<CommandBarObject>>& List() const { return bars_; }

 protected:
  std::string ClassName() const override { return "CommandBars"; }

 private:
  std::vector<std::shared_ptr<CommandBarObject>> bars_;
};

}  // namespace corvane::sim
