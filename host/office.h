// Typed facades over Office's command bars and the COM add-in object Office hands in.
#pragma once

#include <cstdint>
#include <string>

#include "host/facade.h"

namespace corvane::host {

// The event interface of a command bar button: Click(Ctrl, CancelDefault).
inline constexpr char kCommandBarButtonEvents[] = "_CommandBarButtonEvents";

// MsoControlType, MsoButtonStyle
inline constexpr int32_t msoControlButton = 1;
inline constexpr int32_t msoButtonAutomatic = 0;
inline constexpr int32_t msoButtonCaption = 2;

// A command bar control; the add-in's own is a button.
class CommandBarButton : public Facade {
 public:
  using Facade::Facade;
  std::string Caption() const;
  void SetCaption(const std::string& value) const;
  std::string Tag() const;
  void SetTag(const std::string& value) const;
  std::string Parameter() const;
  int32_t Style() const;
  void SetStyle(int32_t value) const;
  std::string OnAction() const;
  void SetOnAction(const std::string& value) const;
  // Delete(Temporary) with Temporary left out: the control is removed for good.
  void Delete() const;
};

class CommandBarControls : public Facade {
 public:
  using Facade::Facade;
  // Add(Type, Id, Parameter, Before, Temporary) with Id, Before and Temporary left out.
  CommandBarButton Add(int32_t type, const std::string& parameter) const;
};

class CommandBar : public Facade {
 public:
  using Facade::Facade;
  // FindControl(Type, Id, Tag, Visible, Recursive) by Tag alone; Nothing when absent.
  CommandBarButton FindControlByTag(const std::string& tag) const;
  CommandBarControls Controls() const;
};

class CommandBars : public Facade {
 public:
  using Facade::Facade;
  CommandBar Item(const std::string& name) const;
};

// The host's object describing this add-in (the AddInInst of the connection).
class AddIn : public Facade {
 public:
  using Facade::Facade;
  std::string ProgId() const;
};

}  // namespace corvane::host
