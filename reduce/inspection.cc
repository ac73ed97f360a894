#include "reduce/inspection.h"

#include <algorithm>

#include "host/ascii.h"
#include "reduce/code_modules.h"

namespace corvane::reduce {
namespace {

// The checks' words written down. The questions are answered Yes so that the checks after them
// run too; nothing acts on the answer, since an inspection runs none of the run's phases.
class WrittenDown : public CheckListener {
 public:
  explicit WrittenDown(ChecksReport& report) : report_(report) {}
  void SizeLine(const std::string& caption) override { report_.sizeLine = caption; }
  bool PasswordsMayGo(const std::string& question) override {
    report_.passwordQuestion = question;
    return true;
  }
  bool GoOnWithoutKnowingPictures(const std::string& question) override {
    report_.pageSetupQuestion = question;
    return true;
  }

 private:
  ChecksReport& report_;
};

// Runs one part; a failure ends it and is kept with what was read before it.
template <typename T, typename Read>
void ReadPart(Inspected<T>& part, Read read) noexcept {
  part.read = true;
  try {
    read(part.value);
  } catch (...) {
    part.failure.emplace(CaughtFailure());
  }
}

ChecksReport Checks(const host::Application& xlapp, const platform::Services& services,
                    Run& run) noexcept {
  ChecksReport report;
  WrittenDown listener(report);
  try {
    const CheckVerdict verdict =
        CheckWorkbook(xlapp, services, run, listener, Opening::kReadOnlyToLook);
    report.ending = verdict.ending;
    report.refusal = verdict.refusal;
    report.project = verdict.project;
    report.unreadablePageSetups = verdict.unreadablePageSetups;
  } catch (...) {
    report.failure.emplace(CaughtFailure());
  }
  return report;
}

std::string KindOf(const std::string& type_name, bool in_worksheets) {
  if (type_name == "Worksheet") return in_worksheets ? "worksheet" : "macrosheet";
  if (type_name == "Chart") return "chart";
  if (type_name == "Module") return "module";
  if (type_name == "DialogSheet") return "dialogsheet";
  return type_name;
}

// Every sheet in order with its kind and visibility; the worksheets measured as the
// formatting removal measures them, visiting the same collection it visits.
void ReadSheets(const host::Application& xlapp, const host::Workbook& workbook,
                std::vector<SheetReport>& sheets) {
  std::vector<std::string> type_names;
  for (const host::Sheet& sheet : workbook.GetSheets().All()) {
    SheetReport& report = sheets.emplace_back();
    report.name = sheet.Name();
    type_names.push_back(sheet.TypeName());
    report.kind = KindOf(type_names.back(), false);
    report.visibility = sheet.Visibility();
  }
  for (const host::Worksheet& worksheet : workbook.GetWorksheets().All()) {
    const std::string name = worksheet.Name();
    const WorksheetMeasure measure = MeasureWorksheet(xlapp, worksheet);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (!host::SameTextIgnoringCase(sheets[i].name, name)) continue;
      sheets[i].kind = KindOf(type_names[i], true);
      sheets[i].measure = measure;
    }
  }
}

// One call per name, as the run reads each name once: only the names listed are asked theirs.
void ReadNames(const host::Workbook& workbook, NamesReport& names) {
  for (const host::Name& name : workbook.GetNames().All()) {
    ++names.count;
    if (!RefersToAnError(name.RefersTo())) continue;
    ++names.refErrors;
    if (names.firstRefErrors.size() < kNamesListed) names.firstRefErrors.push_back(name.GetName());
  }
}

void ReadComponents(platform::FileSystem& files, const std::string& folder,
                    const host::Workbook& workbook, ComponentsReport& components) {
  for (const host::VBComponent& component : workbook.GetVBProject().GetVBComponents().All()) {
    const int16_t type = component.Type();
    if (type == host::vbext_ct_Document) {
      ++components.documents;
      continue;
    }
    if (type == host::vbext_ct_StdModule)
      ++components.standard;
    else if (type == host::vbext_ct_ClassModule)
      ++components.classes;
    else if (type == host::vbext_ct_MSForm)
      ++components.forms;
    else
      ++components.others;
    const std::string name = component.Name();
    if (PlaceOfExport(files, folder, name).needs_scratch_folder)
      components.scratchFolderComponents.push_back(name);
  }
}

}  // namespace

bool Inspection::Complete() const {
  if (checks.failure || sheets.failure || names.failure || components.failure || closeFailure)
    return false;
  return std::none_of(sheets.value.begin(), sheets.value.end(), [](const SheetReport& sheet) {
    return sheet.measure && sheet.measure->failure;
  });
}

Inspection InspectWorkbookFile(const host::Application& xlapp, const platform::Services& services,
                               const std::string& host_file) {
  const host::Workbook workbook = xlapp.GetWorkbooks().OpenReadOnly(host_file);
  return InspectOpenWorkbook(xlapp, services, workbook, host_file);
}

Inspection InspectOpenWorkbook(const host::Application& xlapp, const platform::Services& services,
                               const host::Workbook& workbook,
                               const std::string& host_file) noexcept {
  Inspection inspection;
  inspection.file = host_file;
  try {
    inspection.bytes = services.Files().Length(host_file);
  } catch (...) {
    // The checks measure the file again and say so when that fails.
  }

  Run run;
  inspection.checks = Checks(xlapp, services, run);
  run.wb.Release();
  ReadPart(inspection.sheets,
           [&](std::vector<SheetReport>& sheets) { ReadSheets(xlapp, workbook, sheets); });
  ReadPart(inspection.names, [&](NamesReport& names) { ReadNames(workbook, names); });
  if (inspection.checks.project == CheckVerdict::Project::kReadable)
    ReadPart(inspection.components, [&](ComponentsReport& components) {
      ReadComponents(services.Files(), run.wbPath, workbook, components);
    });
  try {
    workbook.CloseWithoutSaving();
  } catch (...) {
    inspection.closeFailure.emplace(CaughtFailure());
  }
  return inspection;
}

}  // namespace corvane::reduce
