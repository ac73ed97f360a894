#include "host/vbide.h"

namespace corvane::host {

std::string VBComponent::Name() const {
  return Get(object_, "Name").ToText();
}
void VBComponent::SetName(const std::string& value) const {
  Put(object_, "Name", value);
}
int16_t VBComponent::Type() const {
  return Get(object_, "Type").ToInteger();
}
void VBComponent::Export(const std::string& file_name) const {
  CallForEffect(object_, "Export", {file_name});
}

VBComponent VBComponents::Item(const std::string& name) const {
  return VBComponent(Get(object_, "Item", {name}).ToObject());
}
void VBComponents::Remove(const VBComponent& component) const {
  CallForEffect(object_, "Remove", {component.object()});
}
VBComponent VBComponents::Import(const std::string& file_name) const {
  return VBComponent(Call(object_, "Import", {file_name}).ToObject());
}

int32_t VBProject::Protection() const {
  return Get(object_, "Protection").ToLong();
}
VBComponents VBProject::GetVBComponents() const {
  return VBComponents(Get(object_, "VBComponents").ToObject());
}

void CodeWindow::SetVisible(bool value) const {
  Put(object_, "Visible", value);
}
CodeWindow VBE::MainWindow() const {
  return CodeWindow(Get(object_, "MainWindow").ToObject());
}

}  // namespace corvane::host
