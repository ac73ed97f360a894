#include "host/office.h"

namespace corvane::host {
namespace {
const Variant kMissing = Variant::Missing();
}

std::string CommandBarButton::Caption() const {
  return Get(object_, "Caption").ToText();
}
void CommandBarButton::SetCaption(const std::string& value) const {
  Put(object_, "Caption", value);
}
std::string CommandBarButton::Tag() const {
  return Get(object_, "Tag").ToText();
}
void CommandBarButton::SetTag(const std::string& value) const {
  Put(object_, "Tag", value);
}
std::string CommandBarButton::Parameter() const {
  return Get(object_, "Parameter").ToText();
}
int32_t CommandBarButton::Style() const {
  return Get(object_, "Style").ToLong();
}
void CommandBarButton::SetStyle(int32_t value) const {
  Put(object_, "Style", value);
}
std::string CommandBarButton::OnAction() const {
  return Get(object_, "OnAction").ToText();
}
void CommandBarButton::SetOnAction(const std::string& value) const {
  Put(object_, "OnAction", value);
}
void CommandBarButton::Delete() const {
  CallForEffect(object_, "Delete", {kMissing});
}

CommandBarButton CommandBarControls::Add(int32_t type, const std::string& parameter) const {
  return CommandBarButton(
      Call(object_, "Add", {type, kMissing, parameter, kMissing, kMissing}).ToObject());
}

CommandBarButton CommandBar::FindControlByTag(const std::string& tag) const {
  return CommandBarButton(
      Call(object_, "FindControl", {kMissing, kMissing, tag, kMissing, kMissing}).ToObject());
}
CommandBarControls CommandBar::Controls() const {
  return CommandBarControls(Get(object_, "Controls").ToObject());
}

CommandBar CommandBars::Item(const std::string& name) const {
  return CommandBar(Get(object_, "Item", {name}).ToObject());
}

std::string AddIn::ProgId() const {
  return Get(object_, "ProgId").ToText();
}

}  // namespace corvane::host
