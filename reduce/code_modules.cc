#include "reduce/code_modules.h"

#include <optional>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "reduce/failure.h"
#include "reduce/scratch_folder.h"

namespace corvane::reduce {
namespace {

// The companion a user form's export leaves: the export file with "frx" for its last three
// characters.
std::string CompanionOf(const std::string& export_file) {
  return export_file.substr(0, export_file.size() - 3) + "frx";
}

// Makes an empty file of the name for the run, false when the name is taken already.
bool Claim(platform::FileSystem& files, const std::string& file_name) {
  try {
    files.CreateNew(file_name);
    return true;
  } catch (const host::AutomationError& error) {
    if (error.Number() == host::kErrFileAlreadyExists) return false;
    throw;
  }
}

// Claims both names one component's export writes (the export file and a form's companion),
// each made empty in one step no other program can come between, so that the export writes
// over nothing but the run's own files. False, with neither kept, when one is taken.
bool ClaimExportNames(platform::FileSystem& files, const std::string& export_file) {
  if (!Claim(files, export_file)) return false;
  bool companion = false;
  try {
    companion = Claim(files, CompanionOf(export_file));
  } catch (...) {
    Skipping([&] { files.Delete(export_file); });
    throw;
  }
  if (!companion) files.Delete(export_file);
  return companion;
}

// The files one component's export makes: whatever of them is left when the component's
// cleaning ends, finished or not, goes. They are the run's own, since the run made both names
// before the export; the user's data is safe in wbFull meanwhile.
class ExportFiles {
 public:
  ExportFiles(platform::FileSystem& files, const std::string& export_file)
      : files_(files), names_{export_file, CompanionOf(export_file)} {}
  ~ExportFiles() {
    for (const std::string& name : names_)
      Skipping([&] {
        if (files_.OrdinaryFileExists(name)) files_.Delete(name);
      });
  }
  ExportFiles(const ExportFiles&) = delete;
  ExportFiles& operator=(const ExportFiles&) = delete;

 private:
  platform::FileSystem& files_;
  std::string names_[2];
};

void CleanComponent(const RunContext& context, const Run& run, const host::VBComponents& components,
                    const host::VBComponent& component) {
  const int16_t type = component.Type();
  if (type == host::vbext_ct_Document) return;
  context.xlapp.SetStatusBar("Cleaning code modules...." + component.Name());

  platform::FileSystem& files = context.services.Files();
  const std::string folder = RequireRunFolder(run, run.wbRebuilt.Path());
  const ExportPlace place = PlaceOfExport(files, folder, component.Name());
  std::string exportFile = place.export_file;
  std::optional<ScratchFolder> scratch;
  if (place.needs_scratch_folder || !ClaimExportNames(files, exportFile)) {
    scratch.emplace(files, folder);
    exportFile = scratch->Track(place.leaf);
    scratch->Track(CompanionOf(place.leaf));
    // A folder the run has just made holds nothing else; the names are claimed all the same.
    if (!ClaimExportNames(files, exportFile)) throw host::vb::FileAlreadyExists();
  }
  const ExportFiles exported(files, exportFile);

  component.Export(exportFile);
  const int16_t componentType = component.Type();
  components.Remove(component);
  components.Import(exportFile);
  files.Delete(exportFile);
  if (componentType == host::vbext_ct_MSForm) files.Delete(CompanionOf(exportFile));
  if (scratch) scratch->Remove();
}

}  // namespace

ExportPlace PlaceOfExport(platform::FileSystem& files, const std::string& folder,
                          const std::string& component_name) {
  ExportPlace place;
  place.leaf = RequirePlainFileName(component_name) + ".txt";
  place.export_file = InFolder(folder, place.leaf);
  // Both names are checked whatever the type says now: the type is asked again after the
  // export, and the companion is deleted on that answer.
  place.needs_scratch_folder =
      files.EntryExists(place.export_file) || files.EntryExists(CompanionOf(place.export_file));
  return place;
}

void CleanCodeModules(const RunContext& context, const Run& run) {
  const host::VBComponents components = run.wbRebuilt.GetVBProject().GetVBComponents();
  // Taken before the first removal: imported components are not cleaned a second time.
  for (const host::VBComponent& component : components.All())
    CleanComponent(context, run, components, component);
}

}  // namespace corvane::reduce
