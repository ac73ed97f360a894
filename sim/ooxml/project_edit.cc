#include "sim/ooxml/project_edit.h"

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "sim/ooxml/new_package.h"
#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::sim::ooxml {
namespace {

vba::ModuleKind KindOf(int32_t type) {
  switch (type) {
    case kClassModule:
      return vba::ModuleKind::kClass;
    case kUserForm:
      return vba::ModuleKind::kForm;
    case kDocumentModule:
      return vba::ModuleKind::kDocument;
    default:
      return vba::ModuleKind::kStandard;
  }
}

}  // namespace

std::string RewrittenProject(const WorkbookPart& home,
                             std::span<const WorkbookPart* const> other_homes,
                             const WorkbookModel& header,
                             std::span<const SheetModel* const> sheets) {
  std::vector<ModuleModel> live;
  for (const SheetModel* sheet : sheets)
    if (sheet->kind == SheetKind::kWorksheet || sheet->kind == SheetKind::kChart)
      live.push_back(ModuleModel{sheet->code_name, kDocumentModule, sheet->code, 0});
  live.push_back(ModuleModel{header.workbook_code_name, kDocumentModule, header.workbook_code, 0});
  for (const ModuleModel& module : header.modules) live.push_back(module);

  auto find = [](const std::vector<ModuleModel>& list, const std::string& name) {
    for (const ModuleModel& m : list)
      if (host::SameTextIgnoringCase(m.name, name)) return &m;
    return static_cast<const ModuleModel*>(nullptr);
  };
  // The stored source of a module that has the code it had when some package was read.
  auto stored = [&](const ModuleModel& module) -> std::string {
    std::vector<const WorkbookPart*> homes = {&home};
    homes.insert(homes.end(), other_homes.begin(), other_homes.end());
    for (const WorkbookPart* h : homes) {
      const ModuleModel* read = find(h->loaded_modules, module.name);
      auto source = h->stored_sources.find(host::AsciiLowered(module.name));
      if (read && read->code == module.code && read->type == module.type &&
          source != h->stored_sources.end())
        return source->second;
    }
    return StoredSource(module);
  };

  vba::VbaEdit edit;
  for (const ModuleModel& read : home.loaded_modules) {
    const ModuleModel* now = find(live, read.name);
    if (now && now->type == read.type && now->code == read.code &&
        now->compiled_bytes == read.compiled_bytes)
      continue;
    edit.remove.push_back(read.name);
  }
  for (const ModuleModel& module : live) {
    const ModuleModel* read = find(home.loaded_modules, module.name);
    if (read && read->type == module.type && read->code == module.code &&
        read->compiled_bytes == module.compiled_bytes)
      continue;
    edit.add.push_back(vba::VbaNewModule{module.name, KindOf(module.type), stored(module), {}});
  }
  const std::string& bin = home.package->Text(home.vba_part);
  try {
    std::vector<uint8_t> out = vba::RewriteVbaProject(
        std::span(reinterpret_cast<const uint8_t*>(bin.data()), bin.size()), edit);
    return std::string(out.begin(), out.end());
  } catch (const vba::VbaProjectError& error) {
    throw host::AutomationError(host::kErrApplicationDefined,
                                std::string("The VBA project cannot be saved: ") + error.what());
  }
}

}  // namespace corvane::sim::ooxml
