#include "sim/ooxml/workbook_reader.h"

#include <algorithm>
#include <optional>

#include "sim/ooxml/references.h"
#include "sim/ooxml/sheet_reader.h"
#include "sim/ooxml/vba/vba_binary.h"
#include "sim/ooxml/workbook_package.h"
#include "sim/ooxml/xml_scan.h"

namespace corvane::sim::ooxml {
namespace {

constexpr std::string_view kStrictOfficeDocument =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

struct Refusal {
  std::string_view content_type_part;  // found in a part's content type
  const char* reason;
};
// What the substitute Excel refuses, by the content types of the parts that carry it.
constexpr Refusal kRefusedContent[] = {
    {"sheet.binary.macroEnabled.main", "it is a binary workbook (.xlsb)"},
    {"pivotCacheDefinition", "it holds pivot tables, whose caches it cannot carry"},
    {"pivotTable+xml", "it holds pivot tables, whose caches it cannot carry"},
    {"externalLink", "it holds links to other workbooks"},
    {"slicer", "it holds slicers"},
    {"timeline", "it holds timelines"},
    {"model+data", "it holds a data model"},
    {"connections+xml", "it holds data connections"},
    {"queryTable", "it holds data connections (query tables)"},
};

struct SheetEntry {
  std::string name, sheet_id, state, relationship_id, tag;
};
struct DefinedName {
  std::string name;
  std::optional<std::string> local_sheet_id;  // absent for a workbook-level name
  std::string formula, element;
};

class WorkbookXmlReader : public XmlHandler {
 public:
  explicit WorkbookXmlReader(const std::string& text) : text_(text) {}
  void Start(const XmlElement& e) override {
    capture_ = false;
    if (e.depth == 0) {
      if (e.ns == kStrictMainNs)
        strict_ = true;
      else if (!e.Is(kMainNs, "workbook"))
        foreign_ = true;
      return;
    }
    if (e.depth == 1) {
      if (e.local == "workbookPr") {
        if (auto v = e.Attribute("codeName")) code_name = *v;
        if (auto v = e.Attribute("backupFile")) backup = *v == "1" || *v == "true";
      } else if (e.local == "workbookProtection") {
        if (auto v = e.Attribute("lockStructure")) lock_structure = *v == "1" || *v == "true";
      } else if (e.local == "fileSharing") {
        for (const char* a : {"reservationPassword", "hashValue"})
          if (e.Attribute(a)) write_reserved = true;
      } else if (e.local == "pivotCaches") {
        pivot = true;
      } else if (e.local == "externalReferences") {
        external = true;
      }
    }
    if (e.depth == 2 && e.local == "sheet") {
      SheetEntry s;
      if (auto v = e.Attribute("name")) s.name = *v;
      if (auto v = e.Attribute("sheetId")) s.sheet_id = *v;
      if (auto v = e.Attribute("state")) s.state = *v;
      if (auto v = e.Attribute("id", kRelNs)) s.relationship_id = *v;
      s.tag = std::string(text_.substr(e.begin, e.tag_end - e.begin));
      sheets.push_back(std::move(s));
    }
    if (e.depth == 2 && e.local == "definedName") {
      DefinedName d;
      if (auto v = e.Attribute("name")) d.name = *v;
      if (auto v = e.Attribute("localSheetId")) d.local_sheet_id = *v;
      name_begin_ = e.begin;
      names.push_back(std::move(d));
      capture_ = true;
    }
    // The sheet the workbook opens on, which the writer follows as sheets go and move.
    if (e.depth == 2 && e.local == "workbookView")
      if (auto v = e.Attribute("activeTab"); v && !UnsignedValue(*v)) bad_active_tab = *v;
    if (e.depth >= 2 && (e.local == "slicerCaches" || e.local == "timelineCaches" ||
                         e.local == "timelineCacheRefs"))
      slicers = true;
  }
  void End(std::string_view, std::string_view local, std::size_t end, int depth) override {
    if (depth == 2 && local == "definedName") {
      names.back().element = std::string(text_.substr(name_begin_, end - name_begin_));
    }
    capture_ = false;
  }
  bool WantText() const override { return capture_; }
  void Text(std::string_view text) override { names.back().formula += text; }

  std::string code_name;
  bool backup = false, lock_structure = false, write_reserved = false;
  bool strict_ = false, foreign_ = false, pivot = false, external = false, slicers = false;
  std::optional<std::string> bad_active_tab;
  std::vector<SheetEntry> sheets;
  std::vector<DefinedName> names;

 private:
  std::string_view text_;
  std::size_t name_begin_ = 0;
  bool capture_ = false;
};

SheetKind KindOf(const std::string& relationship_type) {
  const std::string tail = TypeTail(relationship_type);
  if (tail == "chartsheet") return SheetKind::kChart;
  if (tail == "dialogsheet" || tail == "xlDialogsheet") return SheetKind::kDialogSheet;
  if (tail == "xlMacrosheet" || tail == "xlIntlMacrosheet" || tail == "macrosheet")
    return SheetKind::kMacroSheet;
  return SheetKind::kWorksheet;
}

bool IsSheetRelationship(const std::string& type) {
  const std::string tail = TypeTail(type);
  return tail == "worksheet" || tail == "chartsheet" || tail == "dialogsheet" ||
         tail == "xlMacrosheet" || tail == "xlIntlMacrosheet" || tail == "macrosheet";
}

int32_t TypeOf(vba::ModuleKind kind) {
  switch (kind) {
    case vba::ModuleKind::kStandard:
      return kStandardModule;
    case vba::ModuleKind::kClass:
      return kClassModule;
    case vba::ModuleKind::kForm:
      return kUserForm;
    case vba::ModuleKind::kDocument:
      return kDocumentModule;
  }
  return kStandardModule;
}

void ReadProject(WorkbookPart& workbook, WorkbookModel& model) {
  const std::string& bin = workbook.package->Text(workbook.vba_part);
  vba::VbaProjectInfo project;
  try {
    project =
        vba::ReadVbaProject(std::span(reinterpret_cast<const uint8_t*>(bin.data()), bin.size()));
  } catch (const vba::VbaProjectError& error) {
    std::string what = error.what();
    while (!what.empty() && what.back() == '.') what.pop_back();
    throw PackageRefusal("its VBA project cannot be read: " + what);
  }
  workbook.code_page = project.code_page;
  model.protection = project.locked_for_viewing ? 1 : 0;
  for (const vba::VbaModuleInfo& module : project.modules) {
    workbook.stored_sources[LowerAscii(module.name)] = module.source;
    std::string code = vba::CodeBody(module.source);
    if (module.kind == vba::ModuleKind::kDocument) {
      bool owned = false;
      for (SheetModel& sheet : model.sheets)
        if (LowerAscii(sheet.code_name) == LowerAscii(module.name)) {
          sheet.code = code;
          owned = true;
        }
      if (LowerAscii(model.workbook_code_name) == LowerAscii(module.name)) {
        model.workbook_code = code;
        owned = true;
      }
      // A document module of no sheet is not the model's: the project carries it untouched.
      if (owned)
        workbook.loaded_modules.push_back(ModuleModel{module.name, kDocumentModule, code, 0});
      continue;
    }
    workbook.loaded_modules.push_back(
        ModuleModel{module.name, TypeOf(module.kind), code, module.compiled_bytes});
    model.modules.push_back(
        ModuleModel{module.name, TypeOf(module.kind), std::move(code), module.compiled_bytes});
  }
}

}  // namespace

std::vector<std::string> ProjectSignature(const WorkbookModel& header,
                                          std::span<const SheetModel* const> sheets) {
  std::vector<std::string> out;
  auto add = [&](const std::string& name, int32_t type, const std::string& code, int64_t cache) {
    out.push_back(LowerAscii(name) + "\x1f" + std::to_string(type) + "\x1f" + code + "\x1f" +
                  std::to_string(cache));
  };
  for (const SheetModel* sheet : sheets)
    if (sheet->kind == SheetKind::kWorksheet || sheet->kind == SheetKind::kChart)
      add(sheet->code_name, kDocumentModule, sheet->code, 0);
  add(header.workbook_code_name, kDocumentModule, header.workbook_code, 0);
  for (const ModuleModel& module : header.modules)
    add(module.name, module.type, module.code, module.compiled_bytes);
  std::sort(out.begin(), out.end());
  return out;
}

WorkbookModel ReadPackageWorkbook(const std::string& bytes) {
  std::shared_ptr<const Package> package = Package::Read(bytes);
  const Relationship* office_document = nullptr;
  for (const Relationship& r : package->RelationshipsOf("")) {
    if (r.type == kStrictOfficeDocument) throw PackageRefusal("it is saved as Strict Open XML");
    if (TypeTail(r.type) == "officeDocument" && !r.external) office_document = &r;
  }
  if (!office_document || !package->Has(office_document->target_part))
    throw PackageRefusal("it is a ZIP file that holds no workbook");
  const std::string workbook_part = office_document->target_part;
  const std::string main_type = package->ContentTypeOf(workbook_part);
  for (const std::string& part : package->PartNames())
    for (const Refusal& refusal : kRefusedContent)
      if (package->ContentTypeOf(part).find(refusal.content_type_part) != std::string::npos)
        throw PackageRefusal(refusal.reason);
  for (const std::string& part : package->PartNames())
    if (LowerAscii(part).rfind("xl/model/", 0) == 0) throw PackageRefusal("it holds a data model");
  if (main_type.find("spreadsheetml") == std::string::npos &&
      main_type.find("ms-excel.sheet") == std::string::npos &&
      main_type.find("ms-excel.template") == std::string::npos)
    throw PackageRefusal("it is not an Excel workbook (its main part is '" + main_type + "')");

  WorkbookXmlReader reader(package->Text(workbook_part));
  try {
    ScanXml(package->Text(workbook_part), reader);
  } catch (const XmlError& error) {
    throw PackageRefusal("its workbook part is damaged (" + std::string(error.what()) + ")");
  }
  if (reader.strict_) throw PackageRefusal("it is saved as Strict Open XML");
  if (reader.foreign_) throw PackageRefusal("its workbook part is not a SpreadsheetML workbook");
  if (reader.pivot) throw PackageRefusal("it holds pivot tables, whose caches it cannot carry");
  if (reader.external) throw PackageRefusal("it holds links to other workbooks");
  if (reader.slicers) throw PackageRefusal("it holds slicers or timelines");
  if (reader.bad_active_tab)
    throw PackageRefusal("its workbook view's active sheet '" + *reader.bad_active_tab +
                         "' is not a sheet number");
  if (reader.sheets.empty()) throw PackageRefusal("its workbook part lists no sheet");

  auto workbook = std::make_shared<WorkbookPart>();
  workbook->package = package;
  workbook->part_name = workbook_part;
  workbook->main_content_type = main_type;
  workbook->macro_enabled = main_type.find("macroEnabled") != std::string::npos;
  const auto& relationships = package->RelationshipsOf(workbook_part);
  for (const Relationship& r : relationships) {
    if (r.external) continue;
    const std::string tail = TypeTail(r.type);
    if (tail == "vbaProject") workbook->vba_part = r.target_part;
    if (tail == "styles") workbook->styles_part = r.target_part;
    if (tail == "sharedStrings") workbook->shared_strings_part = r.target_part;
    if (tail == "externalLink") throw PackageRefusal("it holds links to other workbooks");
    if (tail == "connections") throw PackageRefusal("it holds data connections");
    if (tail == "pivotCacheDefinition")
      throw PackageRefusal("it holds pivot tables, whose caches it cannot carry");
  }
  std::vector<std::string> strings;
  if (!workbook->shared_strings_part.empty()) {
    try {
      strings = ReadSharedStrings(package->Text(workbook->shared_strings_part));
    } catch (const XmlError& error) {
      throw PackageRefusal("its shared strings are damaged (" + std::string(error.what()) + ")");
    }
  }

  WorkbookModel model;
  model.workbook_code_name = reader.code_name.empty() ? "ThisWorkbook" : reader.code_name;
  workbook->loaded_code_name = reader.code_name;
  model.create_backup = reader.backup;
  model.protect_structure = reader.lock_structure;
  if (reader.write_reserved) model.write_password = "\x01";  // a reservation hash, not a password

  for (const SheetEntry& entry : reader.sheets) {
    const Relationship* relationship = nullptr;
    for (const Relationship& r : relationships)
      if (r.id == entry.relationship_id) relationship = &r;
    if (!relationship || relationship->external || !IsSheetRelationship(relationship->type) ||
        !package->Has(relationship->target_part))
      throw PackageRefusal("its sheet '" + entry.name + "' has no part");
    auto part = std::make_shared<SheetPart>();
    part->package = package;
    part->home = workbook;
    part->part_name = package->Spelling(relationship->target_part);
    part->relationship_type = relationship->type;
    part->sheet_tag = entry.tag;
    part->relationship_id = entry.relationship_id;
    part->loaded_name = entry.name;
    SheetModel sheet;
    sheet.name = entry.name;
    sheet.kind = KindOf(relationship->type);
    sheet.visible = entry.state == "hidden"       ? Visibility::kHidden
                    : entry.state == "veryHidden" ? Visibility::kVeryHidden
                                                  : Visibility::kVisible;
    ReadSheetPart(strings, sheet, *part);
    if (sheet.kind == SheetKind::kChart || sheet.kind == SheetKind::kDialogSheet) sheet.cells = {};
    sheet.part = part;
    workbook->loaded_sheets.push_back(part);
    model.sheets.push_back(std::move(sheet));
  }

  for (const DefinedName& name : reader.names) {
    if (name.local_sheet_id) {
      const std::optional<std::size_t> index = UnsignedValue(*name.local_sheet_id);
      if (!index || *index >= workbook->loaded_sheets.size())
        throw PackageRefusal("its name '" + name.name + "' belongs to no sheet");
      SheetPart& owner = *workbook->loaded_sheets[*index];
      owner.local_names.push_back(name.element);
      for (const RowSpan& span : RowsReferenced(name.formula))
        owner.references.push_back(
            RowReference{span.sheet, span.top, span.bottom, "the name " + name.name});
      continue;
    }
    workbook->workbook_names.push_back(name.element);
    workbook->workbook_name_formulas.push_back(name.formula);
    model.names.push_back(NameModel{name.name, "=" + name.formula});
  }
  if (!workbook->vba_part.empty()) ReadProject(*workbook, model);
  std::vector<const SheetModel*> sheets;
  for (const SheetModel& sheet : model.sheets) sheets.push_back(&sheet);
  workbook->loaded_project = ProjectSignature(model, sheets);
  model.package = workbook;
  return model;
}

}  // namespace corvane::sim::ooxml
