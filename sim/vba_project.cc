#include "sim/vba_project.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/vb_errors.h"
#include "host/vbide.h"
#include "platform/native_path.h"
#include "sim/args.h"
#include "sim/excel_errors.h"
#include "sim/package_rules.h"
#include "sim/sheet_rules.h"
#include "sim/vba_files.h"
#include "sim/workbook.h"
#include "sim/workbook_file.h"

namespace corvane::sim {
namespace {

// VBA's own errors of the project model.
constexpr int32_t kErrProjectProtected = 50289;
constexpr int32_t kErrNameConflict = 32813;

constexpr const char* kNamePrefixes[] = {"Sheet", "Module", "Class", "UserForm"};

const char* PrefixForType(int32_t type) {
  switch (type) {
    case kStandardModule:
      return "Module";
    case kClassModule:
      return "Class";
    case kUserForm:
      return "UserForm";
    default:
      return "Sheet";
  }
}

std::string ReadText(const std::string& host_file_name) {
  const std::filesystem::path path = platform::NativeFilePath(host_file_name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw host::vb::FileNotFound();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw host::vb::PathFileAccess();
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

VBComponentObject::VBComponentObject(std::shared_ptr<Instruments> instruments,
                                     std::weak_ptr<VBProjectObject> project, ModuleModel module)
    : SimObjectOf(std::move(instruments)),
      project_(std::move(project)),
      module_(std::move(module)) {}

void VBComponentObject::Export(const std::string& host_file_name) const {
  try {
    WriteFileAtomically(host_file_name, ExportText(module_));
    if (module_.type == kUserForm && host_file_name.size() >= 3) {
      std::string companion = host_file_name.substr(0, host_file_name.size() - 3) + "frx";
      WriteFileAtomically(companion, FormBinaryText(module_));
    }
  } catch (const host::AutomationError&) {
    throw host::vb::PathFileAccess();
  }
}

const MemberTable<VBComponentObject>& VBComponentObject::Members() {
  using Self = VBComponentObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property(
        "Name", [](Self& self, const Args&) -> host::Variant { return self.module_.name; },
        [](Self& self, const Args&, const host::Variant& value) {
          std::string name = PutValue(value).Text(0);
          auto project = self.project_.lock();
          if (project == nullptr) ThrowDisconnected();
          project->RequireUnlocked();
          project->Rename(self, name);
        });
    t.Property("Type", [](Self& self, const Args&) -> host::Variant { return self.module_.type; });
    t.Method(
        "Export",
        [](Self& self, const Args& args) -> host::Variant {
          std::string file_name = args.Text(0);
          if (auto project = self.project_.lock()) project->RequireUnlocked();
          self.Export(file_name);
          return {};
        },
        1, 1);
    return t;
  }();
  return table;
}

VBProjectObject::VBProjectObject(std::shared_ptr<Instruments> instruments,
                                 std::weak_ptr<WorkbookObject> workbook)
    : SimObjectOf(std::move(instruments)), workbook_(std::move(workbook)) {}

bool VBProjectObject::Alive() const {
  auto workbook = workbook_.lock();
  return workbook && !workbook->closed();
}

void VBProjectObject::RequireUnlocked() const {
  if (protection_ == host::vbext_pp_locked)
    throw host::AutomationError(kErrProjectProtected,
                                "Can't perform operation since the project is protected.");
}

std::shared_ptr<VBComponentObject> VBProjectObject::Find(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? nullptr : *it->second;
}

void VBProjectObject::CountName(const std::string& name, int delta) {
  for (const char* prefix : kNamePrefixes) {
    int number = NumberAfterPrefix(name, prefix);
    if (number == 0) continue;
    auto& counts = numbers_[prefix];
    if ((counts[number] += delta) <= 0) counts.erase(number);
  }
}

std::string VBProjectObject::NextFreeName(const std::string& prefix) const {
  auto it = numbers_.find(prefix);
  int next = (it == numbers_.end() || it->second.empty()) ? 1 : it->second.rbegin()->first + 1;
  return prefix + std::to_string(next);
}

std::shared_ptr<VBComponentObject> VBProjectObject::Add(ModuleModel module) {
  if (module.name.empty() || (module.type == kDocumentModule && Find(module.name))) {
    module.name = NextFreeName(PrefixForType(module.type));
  }
  while (Find(module.name)) module.name += "1";  // VBA's answer to an import of a taken name
  auto component = std::make_shared<VBComponentObject>(instruments(), Self<VBProjectObject>(),
                                                       std::move(module));
  components_.push_back(component);
  index_.emplace(component->name(), std::prev(components_.end()));
  CountName(component->name(), 1);
  return component;
}

void VBProjectObject::Remove(const std::shared_ptr<VBComponentObject>& component) {
  auto it = index_.find(component->name());
  if (it == index_.end() || *it->second != component) return;
  CountName(component->name(), -1);
  components_.erase(it->second);
  index_.erase(it);
  component->Detach();
}

void VBProjectObject::Rename(VBComponentObject& component, const std::string& new_name) {
  if (!IsValidComponentName(new_name)) throw host::vb::InvalidProcedureCall();
  auto existing = Find(new_name);
  if (existing != nullptr && existing.get() != &component)
    throw host::AutomationError(kErrNameConflict,
                                "Name conflicts with existing module, project, or object library");
  auto it = index_.find(component.name());
  auto position = it->second;
  index_.erase(it);
  CountName(component.name(), -1);
  component.module().name = new_name;
  index_.emplace(new_name, position);
  CountName(new_name, 1);
}

std::vector<ModuleModel> VBProjectObject::Modules() const {
  std::vector<ModuleModel> modules;
  for (const auto& component : components_)
    if (component->type() != kDocumentModule) modules.push_back(component->module());
  return modules;
}

const MemberTable<VBProjectObject>& VBProjectObject::Members() {
  using Self = VBProjectObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("Protection",
               [](Self& self, const Args&) -> host::Variant { return self.protection_; });
    t.Collection("VBComponents", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(
          std::make_shared<VBComponentsObject>(self.instruments(), self.Self<Self>()));
    });
    t.Property("Name",
               [](Self&, const Args&) -> host::Variant { return std::string("VBAProject"); });
    return t;
  }();
  return table;
}

VBComponentsObject::VBComponentsObject(std::shared_ptr<Instruments> instruments,
                                       std::shared_ptr<VBProjectObject> project)
    : SimCollectionOf(std::move(instruments)), project_(std::move(project)) {}

bool VBComponentsObject::Alive() const {
  auto workbook = project_->workbook();
  return workbook && !workbook->closed();
}

const MemberTable<VBComponentsObject>& VBComponentsObject::Members() {
  using Self = VBComponentsObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(t, [](Self& self, const std::string& name) -> host::Object {
      return self.project_->Find(name);
    });
    t.Method(
        "Remove",
        [](Self& self, const Args& args) -> host::Variant {
          auto component = args.ObjectOf<VBComponentObject>(0);
          self.project_->RequireUnlocked();
          if (component->type() == kDocumentModule ||
              self.project_->Find(component->name()) != component)
            throw host::vb::InvalidProcedureCall();
          self.project_->Remove(component);
          return {};
        },
        1, 1);
    t.Method(
        "Import",
        [](Self& self, const Args& args) -> host::Variant {
          std::string file_name = args.Text(0);
          self.project_->RequireUnlocked();
          ImportedModule imported = ParseExportText(ReadText(file_name));
          if (imported.module.type == kUserForm) {
            if (file_name.size() < 3) throw host::vb::FileNotFound();
            ReadText(file_name.substr(0, file_name.size() - 3) + "frx");
            RefusePackageFormImport(self.project_->workbook().get(), imported.name.value_or(""));
          }
          ModuleModel module = std::move(imported.module);
          module.name = imported.name.value_or("");
          if (!module.name.empty() && !IsValidComponentName(module.name)) module.name.clear();
          return ObjectValue(self.project_->Add(std::move(module)));
        },
        1, 1);
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
