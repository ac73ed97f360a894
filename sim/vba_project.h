// A workbook's VBA project: its components (the workbook's and each sheet's document module,
// standard and class modules, user forms) as the VBA extensibility model shows them.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class SheetObject;
class WorkbookObject;
class VBProjectObject;

class VBComponentObject : public SimObjectOf<VBComponentObject> {
 public:
  VBComponentObject(std::shared_ptr<Instruments> instruments,
                    std::weak_ptr<VBProjectObject> project, ModuleModel module);
  static const MemberTable<VBComponentObject>& Members();

  const ModuleModel& module() const { return module_; }
  ModuleModel& module() { return module_; }
  const std::string& name() const { return module_.name; }
  int32_t type() const { return module_.type; }
  void MoveTo(std::weak_ptr<VBProjectObject> project) { project_ = std::move(project); }
  void Detach() { removed_ = true; }

 protected:
  std::string ClassName() const override { return "VBComponent"; }
  bool Alive() const override { return !removed_; }

 private:
  void Export(const std::string& host_file_name) const;

  std::weak_ptr<VBProjectObject> project_;
  ModuleModel module_;
  bool removed_ = false;
};

class VBProjectObject : public SimObjectOf<VBProjectObject> {
 public:
  VBProjectObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<WorkbookObject> workbook);
  static const MemberTable<VBProjectObject>& Members();

  int32_t protection() const { return protection_; }
  void set_protection(int32_t protection) { protection_ = protection; }
  // Fails with VBA's error when the project is locked for viewing.
  void RequireUnlocked() const;

  const std::list<std::shared_ptr<VBComponentObject>>& components() const { return components_; }
  std::shared_ptr<VBComponentObject> Find(std::string_view name) const;
  // Adds a component; a document module whose wanted name is taken (or empty) gets the next
  // free "SheetN", a module whose name is taken gets "1" appended, as VBA's Import does.
  std::shared_ptr<VBComponentObject> Add(ModuleModel module);
  void Remove(const std::shared_ptr<VBComponentObject>& component);
  void Rename(VBComponentObject& component, const std::string& new_name);
  std::string NextFreeName(const std::string& prefix) const;
  std::vector<ModuleModel> Modules() const;  // every component but the document modules

  std::shared_ptr<WorkbookObject> workbook() const { return workbook_.lock(); }

 protected:
  std::string ClassName() const override { return "VBProject"; }
  bool Alive() const override;

 private:
  void CountName(const std::string& name, int delta);

  std::weak_ptr<WorkbookObject> workbook_;
  int32_t protection_ = 0;
  std::list<std::shared_ptr<VBComponentObject>> components_;
  std::unordered_map<std::string, std::list<std::shared_ptr<VBComponentObject>>::iterator,
                     CaseInsensitiveHash, CaseInsensitiveEqual>
      index_;
  std::map<std::string, std::map<int, int>> numbers_;  // prefix -> N -> components named so
};

class VBComponentsObject : public SimCollectionOf<VBComponentsObject> {
 public:
  VBComponentsObject(std::shared_ptr<Instruments> instruments,
                     std::shared_ptr<VBProjectObject> project);
  static const MemberTable<VBComponentsObject>& Members();
  const std::list<std::shared_ptr<VBComponentObject>>& List() const {
    return project_->components();
  }

 protected:
  std::string ClassName() const override { return "VBComponents"; }
  bool Alive() const override;

 private:
  std::shared_ptr<VBProjectObject> project_;
};

}  // namespace corvane::sim
