// The VBA editor (VBIDE's VBE) and its main window.
#pragma once

#include <memory>

#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

// The VBA editor's main window (VBIDE's Window class).
class VBEWindowObject : public SimObjectOf<VBEWindowObject> {
 public:
  using SimObjectOf::SimObjectOf;
  static const MemberTable<VBEWindowObject>& Members();
  bool visible() const { return visible_; }

 protected:
  std::string ClassName() const override { return "Window"; }

 private:
  bool visible_ = false;
};

class VBEObject : public SimObjectOf<VBEObject> {
 public:
  explicit VBEObject(std::shared_ptr<Instruments> instruments);
  static const MemberTable<VBEObject>& Members();
  const std::shared_ptr<VBEWindowObject>& main_window() const { return main_window_; }

 protected:
  std::string ClassName() const override { return "VBE"; }

 private:
  std::shared_ptr<VBEWindowObject> main_window_;
};

}  // namespace corvane::sim
