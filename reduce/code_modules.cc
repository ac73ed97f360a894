#include "reduce/code_modules.h"

#include <optional>

#include "reduce/scratch_folder.h"

namespace corvane::reduce {
namespace {

// The companion a user form's export leaves: the export file with "frx" for its last three
// characters.
std::string CompanionOf(const std::string& export_file) {
  return export_file.substr(0, export_file.size() - 3) + "frx";
}

void CleanComponent(const RunContext& context, const Run& run, const host::VBComponents& components,
                    const host::VBComponent& component) {
  const int16_t type = component.Type();
  if (type == host::vbext_ct_Document) return;
  context.xlapp.SetStatusBar("Cleaning code modules...." + component.Name());

  platform::FileSystem& files = Files(context);
  const std::string folder = run.wbRebuilt.Path();
  const std::string leaf = component.Name() + ".txt";
  std::string exportFile = InFolder(folder, leaf);
  std::optional<ScratchFolder> scratch;
  if (files.EntryExists(exportFile) ||
      (type == host::vbext_ct_MSForm && files.EntryExists(CompanionOf(exportFile)))) {
    scratch.emplace(files, folder);
    exportFile = scratch->Track(leaf);
    scratch->Track(CompanionOf(leaf));
  }

  component.Export(exportFile);
  const int16_t componentType = component.Type();
  components.Remove(component);
  components.Import(exportFile);
  files.Delete(exportFile);
  if (componentType == host::vbext_ct_MSForm) files.Delete(CompanionOf(exportFile));
  if (scratch) scratch->Remove();
}

}  // namespace

void CleanCodeModules(const RunContext& context, const Run& run) {
  const host::VBComponents components = run.wbRebuilt.GetVBProject().GetVBComponents();
  // Taken before the first removal: imported components are not cleaned a second time.
  for (const host::VBComponent& component : components.All())
    CleanComponent(context, run, components, component);
}

}  // namespace corvane::reduce
