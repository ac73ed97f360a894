// Workbook windows and the Windows collection, and the smaller objects of the application:
// built-in dialogs and the VBA editor with its main window.
#pragma once

#include <memory>
#include <vector>

#include "sim/sim_object.h"

namespace corvane::sim {

class ApplicationObject;
class WorkbookObject;

class WindowObject : public SimObjectOf<WindowObject> {
 public:
  WindowObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<WorkbookObject> workbook);
  static const MemberTable<WindowObject>& Members();
  bool visible() const { return visible_; }
  void set_visible(bool visible) { visible_ = visible; }

 protected:
  std::string ClassName() const override { return "Window"; }
  bool Alive() const override;

 private:
  std::weak_ptr<WorkbookObject> workbook_;
  bool visible_ = true;
};

class WindowsObject : public SimCollectionOf<WindowsObject> {
 public:
  WindowsObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<ApplicationObject> app,
                std::shared_ptr<WorkbookObject> only = nullptr);
  static const MemberTable<WindowsObject>& Members();
  std::vector<std::shared_ptr<WindowObject>> List() const;

 protected:
  std::string ClassName() const override { return "Windows"; }

 private:
  std::shared_ptr<ApplicationObject> app_;
  std::shared_ptr<WorkbookObject> only_;  // a workbook's own Windows
};

class DialogObject : public SimObjectOf<DialogObject> {
 public:
  DialogObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<ApplicationObject> app,
               int32_t index);
  static const MemberTable<DialogObject>& Members();

 protected:
  std::string ClassName() const override { return "Dialog"; }

 private:
  std::weak_ptr<ApplicationObject> app_;
  int32_t index_;
};

class DialogsObject : public SimObjectOf<DialogsObject> {
 public:
  DialogsObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<ApplicationObject> app);
  static const MemberTable<DialogsObject>& Members();

 protected:
  std::string ClassName() const override { return "Dialogs"; }

 private:
  std::weak_ptr<ApplicationObject> app_;
};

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
