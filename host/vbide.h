// Typed facades over the VBA extensibility model of a workbook and the VBA editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/facade.h"

namespace corvane::host {

// vbext_ProjectProtection
inline constexpr int32_t vbext_pp_none = 0;
inline constexpr int32_t vbext_pp_locked = 1;
// vbext_ComponentType
inline constexpr int32_t vbext_ct_StdModule = 1;
inline constexpr int32_t vbext_ct_ClassModule = 2;
inline constexpr int32_t vbext_ct_MSForm = 3;
inline constexpr int32_t vbext_ct_ActiveXDesigner = 11;
inline constexpr int32_t vbext_ct_Document = 100;

class VBComponent : public Facade {
 public:
  using Facade::Facade;
  std::string Name() const;
  void SetName(const std::string& value) const;
  int16_t Type() const;
  void Export(const std::string& file_name) const;
};

class VBComponents : public Facade {
 public:
  using Facade::Facade;
  VBComponent Item(const std::string& name) const;
  std::vector<VBComponent> All() const { return ItemsAs<VBComponent>(object_); }
  void Remove(const VBComponent& component) const;
  // The imported component is returned by the host; the add-in does not keep it.
  VBComponent Import(const std::string& file_name) const;
};

class VBProject : public Facade {
 public:
  using Facade::Facade;
  int32_t Protection() const;
  VBComponents GetVBComponents() const;
};

class CodeWindow : public Facade {
 public:
  using Facade::Facade;
  void SetVisible(bool value) const;
};

class VBE : public Facade {
 public:
  using Facade::Facade;
  CodeWindow MainWindow() const;
};

}  // namespace corvane::host
