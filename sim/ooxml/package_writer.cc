#include "sim/ooxml/package_writer.h"

#include <algorithm>
#include <map>
#include <set>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "sim/ooxml/project_edit.h"
#include "sim/ooxml/sheet_writer.h"
#include "sim/ooxml/workbook_package.h"
#include "sim/ooxml/workbook_reader.h"
#include "sim/ooxml/xml_scan.h"
#include "sim/ooxml/zip_archive.h"

namespace corvane::sim::ooxml {
namespace {

[[noreturn]] void Refuse(const std::string& what) {
  throw host::AutomationError(host::kErrApplicationDefined, what);
}

struct OutPart {
  std::string name;
  PartData data;
  std::string content_type;
};

// Elements of a part as written, with their ranges: for lists edited by element.
struct ElementText {
  std::string local;
  std::size_t begin, end;
  std::map<std::string, std::string> attributes;
};
class ChildElements : public XmlHandler {
 public:
  explicit ChildElements(int depth) : depth_(depth) {}
  void Start(const XmlElement& e) override {
    if (e.depth == depth_ - 1) parent_tag_end = e.tag_end;
    if (e.depth != depth_) return;
    ElementText t{std::string(e.local), e.begin, 0, {}};
    for (const XmlAttribute& a : *e.attributes)
      t.attributes[std::string(a.ns.empty() ? "" : "{r}") + std::string(a.local)] = a.value;
    items.push_back(std::move(t));
    local_.push_back(std::string(e.local));
  }
  void End(std::string_view, std::string_view, std::size_t end, int depth) override {
    if (depth == depth_) items.back().end = end;
    if (depth == depth_ - 1) parent_end = end;
  }
  std::vector<ElementText> items;
  std::vector<std::string> local_;
  std::size_t parent_tag_end = 0, parent_end = 0;
  // The text after the last child: the parent's end tag as written.
  std::string_view Closing(std::string_view text) const {
    return text.substr(items.empty() ? parent_tag_end : items.back().end);
  }

 private:
  int depth_;
};

class PackageBuilder {
 public:
  PackageBuilder(const WorkbookModel& header, std::span<const SheetModel* const> sheets)
      : header_(header), sheets_(sheets), home_(*header.package), package_(*home_.package) {}

  std::string Build() {
    DecideChanges();
    ReserveOrphans();
    // The workbook part's own relationships other than the sheets', in their order.
    const auto& relationships = package_.RelationshipsOf(home_.part_name);
    for (const Relationship& r : relationships) {
      if (IsSheet(r) || (drop_calc_chain_ && TypeTail(r.type) == "calcChain")) continue;
      if (r.external) continue;
      if (project_changed_ && LowerAscii(r.target_part) == LowerAscii(home_.vba_part)) {
        PutProject();
        continue;
      }
      Copy(package_, r.target_part);
    }
    std::vector<std::string> sheet_ids = SheetRelationshipIds(relationships);
    for (std::size_t i = 0; i < sheets_.size(); ++i) CopySheet(i);
    AddWorkbookRelationships(relationships, sheet_ids);
    AddWorkbookPart(sheet_ids);
    for (const Relationship& r : package_.RelationshipsOf("")) {
      if (r.external || LowerAscii(r.target_part) == LowerAscii(home_.part_name)) continue;
      Copy(package_, r.target_part);
    }
    Put(RelationshipsPartOf(""), *package_.Find("_rels/.rels"), "");
    return Zip();
  }

 private:
  static bool IsSheet(const Relationship& r) {
    const std::string tail = TypeTail(r.type);
    return tail == "worksheet" || tail == "chartsheet" || tail == "dialogsheet" ||
           tail == "xlMacrosheet" || tail == "xlIntlMacrosheet" || tail == "macrosheet";
  }

  void DecideChanges() {
    sheets_as_read_ = sheets_.size() == home_.loaded_sheets.size();
    for (std::size_t i = 0; sheets_as_read_ && i < sheets_.size(); ++i)
      sheets_as_read_ = sheets_[i]->part == home_.loaded_sheets[i];
    drop_calc_chain_ = !sheets_as_read_;
    for (const SheetModel* sheet : sheets_)
      if (!sheet->part || sheet->part->Changed()) drop_calc_chain_ = true;
    bool code = !header_.workbook_code.empty() || !header_.modules.empty();
    for (const SheetModel* sheet : sheets_) code = code || !sheet->code.empty();
    if (home_.vba_part.empty()) {
      if (code)
        Refuse(
            "This workbook holds VBA code, which a macro-free workbook (.xlsx) cannot keep. "
            "Save it as a macro-enabled workbook (.xlsm).");
    } else if (ProjectSignature(header_, sheets_) != home_.loaded_project) {
      project_changed_ = true;
    }
  }

  void ReserveOrphans() {
    std::set<std::string> reachable;
    std::vector<std::string> stack = {""};
    while (!stack.empty()) {
      std::string part = stack.back();
      stack.pop_back();
      for (const Relationship& r : package_.RelationshipsOf(part))
        if (!r.external && reachable.insert(LowerAscii(r.target_part)).second)
          stack.push_back(r.target_part);
    }
    for (const std::string& name : package_.PartNames()) {
      std::string lower = LowerAscii(name);
      if (reachable.count(lower) || lower == "[content_types].xml" ||
          lower.find("_rels/") != std::string::npos)
        continue;
      Put(name, *package_.Find(name), package_.ContentTypeOf(name));
      mapped_[{&package_, lower}] = name;
    }
  }

  std::string FreeName(const std::string& wanted) {
    if (!taken_.count(LowerAscii(wanted))) return wanted;
    std::size_t dot = wanted.find_last_of('.');
    std::size_t slash = wanted.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      dot = wanted.size();
    std::size_t digits = dot;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(wanted[digits - 1]))) --digits;
    const std::string stem = wanted.substr(0, digits), extension = wanted.substr(dot);
    for (int n = 1;; ++n) {
      std::string candidate = stem + std::to_string(n) + extension;
      if (!taken_.count(LowerAscii(candidate))) return candidate;
    }
  }

  void Put(const std::string& name, PartData data, const std::string& content_type) {
    taken_.insert(LowerAscii(name));
    out_.push_back(OutPart{name, std::move(data), content_type});
  }

  // Carries a part and every part it reaches, under free names; returns its name here.
  std::string Copy(const Package& from, const std::string& part, PartData replaced = nullptr) {
    auto key = std::make_pair(&from, LowerAscii(part));
    if (auto it = mapped_.find(key); it != mapped_.end()) return it->second;
    const PartData* data = from.Find(part);
    if (!data) return part;  // a dangling relationship stays as written
    const std::string name = FreeName(from.Spelling(part));
    mapped_[key] = name;
    Put(name, replaced ? replaced : *data, from.ContentTypeOf(part));
    const auto& relationships = from.RelationshipsOf(part);
    if (relationships.empty()) {
      if (const PartData* rels = from.Find(RelationshipsPartOf(part)))
        Put(RelationshipsPartOf(name), *rels, "");
      return name;
    }
    bool retarget = false;
    std::vector<std::string> targets;
    for (const Relationship& r : relationships) {
      std::string target = r.external ? r.target : Copy(from, r.target_part);
      if (!r.external && LowerAscii(ResolveTarget(name, r.target)) != LowerAscii(target)) {
        retarget = true;
        target = RelativeTarget(name, target);
      } else {
        target = r.target;
      }
      targets.push_back(target);
    }
    const std::string& rels_text = from.Text(RelationshipsPartOf(part));
    if (!retarget) {
      Put(RelationshipsPartOf(name), *from.Find(RelationshipsPartOf(part)), "");
      return name;
    }
    ChildElements elements(1);
    ScanXml(rels_text, elements);
    std::string out;
    std::size_t at = 0, index = 0;
    for (const ElementText& element : elements.items) {
      if (element.local != "Relationship") continue;
      std::string tag(rels_text.substr(element.begin, element.end - element.begin));
      out += rels_text.substr(at, element.begin - at);
      out += WithAttribute(tag, "Target", &targets[index++]);
      at = element.end;
    }
    out += rels_text.substr(at);
    Put(RelationshipsPartOf(name), std::make_shared<std::string>(std::move(out)), "");
    return name;
  }

  std::vector<std::string> SheetRelationshipIds(const std::vector<Relationship>& relationships) {
    std::set<std::string> used;
    for (const Relationship& r : relationships)
      if (!IsSheet(r)) used.insert(r.id);
    std::vector<std::string> ids;
    for (const SheetModel* sheet : sheets_) {
      std::string id = sheet->part ? sheet->part->relationship_id : "";
      if (id.empty() || used.count(id)) {
        int n = 1;
        while (used.count("rId" + std::to_string(n))) ++n;
        id = "rId" + std::to_string(n);
      }
      used.insert(id);
      ids.push_back(id);
    }
    return ids;
  }

  void CopySheet(std::size_t index) {
    const SheetModel& sheet = *sheets_[index];
    if (!sheet.part) {
      if (sheet.kind != SheetKind::kWorksheet)
        Refuse("The sheet '" + sheet.name + "' cannot be saved in this workbook file: a new " +
               std::string(SheetKindText(sheet.kind)) + " sheet is not written into a package.");
      std::string name = FreeName("xl/worksheets/sheet" + std::to_string(index + 1) + ".xml");
      Put(name, std::make_shared<std::string>(NewWorksheet(sheet)),
          "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
      sheet_part_names_.push_back(name);
      sheet_types_.push_back(
          "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
      return;
    }
    const SheetPart& part = *sheet.part;
    if (part.package.get() != &package_) RequireSameStyles(*part.package, sheet.name);
    const bool write_code_name = sheet.code_name != part.loaded_code_name &&
                                 (part.loaded_code_name_written || !home_.vba_part.empty());
    PartData replaced;
    if (auto text = RewrittenSheet(part, sheet, write_code_name))
      replaced = std::make_shared<std::string>(std::move(*text));
    sheet_part_names_.push_back(Copy(*part.package, part.part_name, replaced));
    sheet_types_.push_back(part.relationship_type);
  }

  // Sheets moved in from another package keep their style and shared-string indexes, which
  // are right only where both packages have the same styles and strings.
  void RequireSameStyles(const Package& from, const std::string& sheet_name) {
    auto home = std::shared_ptr<const WorkbookPart>();
    for (const SheetModel* sheet : sheets_)
      if (sheet->part && sheet->part->package.get() == &from) home = sheet->part->home.lock();
    if (!home) return;
    auto same = [&](const std::string& a, const std::string& b) {
      return package_.Text(a) == from.Text(b) && a.empty() == b.empty();
    };
    if (!same(home_.styles_part, home->styles_part) ||
        !same(home_.shared_strings_part, home->shared_strings_part))
      Refuse("The sheet '" + sheet_name +
             "' came from a workbook whose styles differ from this workbook's; the substitute "
             "Excel does not merge styles. Nothing was saved.");
  }

  void AddWorkbookRelationships(const std::vector<Relationship>& relationships,
                                const std::vector<std::string>& ids) {
    const std::string rels_name = RelationshipsPartOf(home_.part_name);
    const std::string& text = package_.Text(rels_name);
    bool same = sheets_as_read_ && !drop_calc_chain_;
    for (std::size_t i = 0; same && i < sheets_.size(); ++i)
      same = LowerAscii(sheet_part_names_[i]) == LowerAscii(home_.loaded_sheets[i]->part_name) &&
             ids[i] == home_.loaded_sheets[i]->relationship_id;
    if (same) {
      Put(rels_name, *package_.Find(rels_name), "");
      return;
    }
    ChildElements elements(1);
    ScanXml(text, elements);
    std::string out(text.substr(0, elements.parent_tag_end));
    std::vector<bool> written(sheets_.size(), false);
    std::size_t index = 0;
    for (const ElementText& element : elements.items) {
      const Relationship& r = relationships[index++];
      if (drop_calc_chain_ && TypeTail(r.type) == "calcChain") continue;
      if (IsSheet(r)) {
        // A sheet's relationship as read stays where it was while it still says the same.
        bool kept = false;
        for (std::size_t i = 0; i < sheets_.size() && !kept; ++i)
          if (!written[i] && ids[i] == r.id &&
              LowerAscii(sheet_part_names_[i]) == LowerAscii(r.target_part) &&
              sheet_types_[i] == r.type)
            written[i] = kept = true;
        if (!kept) continue;
      }
      out += text.substr(element.begin, element.end - element.begin);
    }
    for (std::size_t i = 0; i < sheets_.size(); ++i)
      if (!written[i])
        out += "<Relationship Id=\"" + ids[i] + "\" Type=\"" + sheet_types_[i] + "\" Target=\"" +
               EscapeXml(RelativeTarget(home_.part_name, sheet_part_names_[i])) + "\"/>";
    out += elements.Closing(text);
    Put(rels_name, std::make_shared<std::string>(std::move(out)), "");
  }

  std::string SheetTag(std::size_t index, const std::string& id, std::set<std::string>& sheet_ids) {
    const SheetModel& sheet = *sheets_[index];
    const std::string& model_tag = home_.loaded_sheets.front()->sheet_tag;
    std::string tag =
        sheet.part ? sheet.part->sheet_tag : "<" + std::string(TagPrefix(model_tag)) + "sheet/>";
    std::string id_name = "r:id";
    for (const RawAttribute& a : RawAttributes(sheet.part ? tag : model_tag))
      if (a.qname.size() > 3 && a.qname.substr(a.qname.size() - 3) == ":id") id_name = a.qname;
    tag = WithAttribute(tag, "name", &sheet.name);
    std::string sheet_id;
    for (const RawAttribute& a : RawAttributes(tag))
      if (a.qname == "sheetId") sheet_id = std::string(a.raw_value);
    if (sheet_id.empty() || sheet_ids.count(sheet_id)) {
      int n = 1;
      while (sheet_ids.count(std::to_string(n))) ++n;
      sheet_id = std::to_string(n);
    }
    sheet_ids.insert(sheet_id);
    tag = WithAttribute(tag, "sheetId", &sheet_id);
    const std::string state = std::string(VisibilityText(sheet.visible));
    tag = WithAttribute(tag, "state", sheet.visible == Visibility::kVisible ? nullptr : &state);
    return WithAttribute(tag, id_name, &id);
  }

  std::string NameElement(const NameModel& name) {
    const std::string formula = name.refers_to.substr(name.refers_to[0] == '=' ? 1 : 0);
    std::vector<const WorkbookPart*> sources = {&home_};
    std::vector<std::shared_ptr<const WorkbookPart>> keep;
    for (const SheetModel* sheet : sheets_)
      if (sheet->part)
        if (auto home = sheet->part->home.lock(); home && home.get() != &home_) {
          keep.push_back(home);
          sources.push_back(home.get());
        }
    for (const WorkbookPart* source : sources)
      for (std::size_t i = 0; i < source->workbook_names.size(); ++i) {
        const std::string& element = source->workbook_names[i];
        std::size_t close = element.find('>');
        std::string tag = element.substr(0, close + 1);
        for (const RawAttribute& a : RawAttributes(tag))
          if (a.qname == "name" && a.raw_value == EscapeXml(name.name)) {
            if (source->workbook_name_formulas[i] == formula) return element;
            if (tag.size() >= 2 && tag[tag.size() - 2] == '/')
              tag = tag.substr(0, tag.size() - 2) + ">";
            const std::string prefix(TagPrefix(tag));
            return tag + EscapeXml(formula) + "</" + prefix + "definedName>";
          }
      }
    return "<definedName name=\"" + EscapeXml(name.name) + "\">" + EscapeXml(formula) +
           "</definedName>";
  }

  void AddWorkbookPart(const std::vector<std::string>& ids) {
    const std::string& text = package_.Text(home_.part_name);
    ChildElements top(1);
    ScanXml(text, top);
    ChildElements nested(2);
    ScanXml(text, nested);
    struct Splice {
      std::size_t begin, end;
      std::string text;
    };
    std::vector<Splice> splices;
    auto find = [&](std::string_view local) -> const ElementText* {
      for (const ElementText& e : top.items)
        if (e.local == local) return &e;
      return nullptr;
    };
    auto tag_of = [&](const ElementText& e) {
      std::size_t close = text.find('>', e.begin);
      return std::string(text.substr(e.begin, close + 1 - e.begin));
    };
    const std::string prefix(
        TagPrefix(text.substr(top.items.empty() ? 0 : top.items.front().begin)));

    // Sheets.
    std::set<std::string> sheet_ids;
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < sheets_.size(); ++i) tags.push_back(SheetTag(i, ids[i], sheet_ids));
    bool same_tags = sheets_as_read_;
    for (std::size_t i = 0; same_tags && i < sheets_.size(); ++i)
      same_tags = tags[i] == home_.loaded_sheets[i]->sheet_tag;
    if (!same_tags) {
      const ElementText* sheets = find("sheets");
      std::string list = tag_of(*sheets);
      for (const std::string& tag : tags) list += tag;
      list += "</" + prefix + "sheets>";
      splices.push_back({sheets->begin, sheets->end, list});
    }
    // Names: workbook-scope ones from the model, sheet-scope ones with their sheets.
    std::vector<std::string> names;
    for (const NameModel& name : header_.names) names.push_back(NameElement(name));
    for (std::size_t i = 0; i < sheets_.size(); ++i)
      if (sheets_[i]->part)
        for (const std::string& element : sheets_[i]->part->local_names) {
          std::size_t close = element.find('>');
          const std::string index = std::to_string(i);
          names.push_back(WithAttribute(element.substr(0, close + 1), "localSheetId", &index) +
                          element.substr(close + 1));
        }
    std::vector<std::string> read_names;
    for (const ElementText& e : nested.items)
      if (e.local == "definedName")
        read_names.push_back(std::string(text.substr(e.begin, e.end - e.begin)));
    if (names != read_names) {
      std::string list;
      if (!names.empty()) {
        list = "<" + prefix + "definedNames>";
        for (const std::string& n : names) list += n;
        list += "</" + prefix + "definedNames>";
      }
      if (const ElementText* defined = find("definedNames")) {
        splices.push_back({defined->begin, defined->end, list});
      } else if (!list.empty()) {
        const ElementText* sheets = find("sheets");
        splices.push_back({sheets->end, sheets->end, list});
      }
    }
    // Flags.
    if (const ElementText* pr = find("workbookPr")) {
      std::string tag = tag_of(*pr), changed = tag;
      const bool had_backup =
          pr->attributes.count("backupFile") &&
          (pr->attributes.at("backupFile") == "1" || pr->attributes.at("backupFile") == "true");
      if (had_backup != header_.create_backup) {
        const std::string one = "1";
        changed = WithAttribute(changed, "backupFile", header_.create_backup ? &one : nullptr);
      }
      if (header_.workbook_code_name != home_.loaded_code_name && !home_.loaded_code_name.empty())
        changed = WithAttribute(changed, "codeName", &header_.workbook_code_name);
      if (changed != tag) splices.push_back({pr->begin, pr->begin + tag.size(), changed});
    } else if (header_.create_backup) {
      const ElementText* sheets = find("bookViews") ? find("bookViews") : find("sheets");
      splices.push_back(
          {sheets->begin, sheets->begin, "<" + prefix + "workbookPr backupFile=\"1\"/>"});
    }
    const ElementText* protection = find("workbookProtection");
    const bool locked = protection && protection->attributes.count("lockStructure") &&
                        (protection->attributes.at("lockStructure") == "1" ||
                         protection->attributes.at("lockStructure") == "true");
    if (locked != header_.protect_structure) {
      const std::string one = "1";
      if (protection) {
        std::string tag = tag_of(*protection);
        splices.push_back(
            {protection->begin, protection->begin + tag.size(),
             WithAttribute(tag, "lockStructure", header_.protect_structure ? &one : nullptr)});
      } else {
        const ElementText* before = find("bookViews") ? find("bookViews") : find("sheets");
        splices.push_back({before->begin, before->begin,
                           "<" + prefix + "workbookProtection lockStructure=\"1\"/>"});
      }
    }
    if (const ElementText* sharing = find("fileSharing")) {
      const bool reserved = sharing->attributes.count("reservationPassword") ||
                            sharing->attributes.count("hashValue");
      if (reserved && header_.write_password.empty()) {
        std::string tag = tag_of(*sharing);
        for (const char* a :
             {"reservationPassword", "algorithmName", "hashValue", "saltValue", "spinCount"})
          tag = WithAttribute(tag, a, nullptr);
        if (RawAttributes(tag).empty()) tag.clear();
        splices.push_back({sharing->begin, sharing->end, tag});
      }
    }
    if (!header_.write_password.empty() && header_.write_password != "\x01" && !find("fileSharing"))
      Refuse("The substitute Excel does not set a password to modify in a workbook file.");
    // The active and first sheet tabs must name sheets the workbook still has.
    if (!sheets_as_read_)
      for (const ElementText& e : nested.items) {
        if (e.local != "workbookView") continue;
        std::string tag = tag_of(e), changed = tag;
        std::size_t active = 0;
        for (std::size_t i = 0; i < sheets_.size(); ++i)
          if (sheets_[i]->visible == Visibility::kVisible) {
            active = i;
            break;
          }
        if (e.attributes.count("activeTab")) {
          // The reader refused a workbook whose activeTab is not a number.
          const std::size_t was = UnsignedValue(e.attributes.at("activeTab")).value_or(0);
          if (was < home_.loaded_sheets.size())
            for (std::size_t i = 0; i < sheets_.size(); ++i)
              if (sheets_[i]->part == home_.loaded_sheets[was] &&
                  sheets_[i]->visible == Visibility::kVisible)
                active = i;
          const std::string value = std::to_string(active);
          changed = WithAttribute(changed, "activeTab", active == 0 ? nullptr : &value);
        } else if (active != 0) {
          const std::string value = std::to_string(active);
          changed = WithAttribute(changed, "activeTab", &value);
        }
        changed = WithAttribute(changed, "firstSheet", nullptr);
        if (changed != tag) splices.push_back({e.begin, e.begin + tag.size(), changed});
      }

    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
    PartData data = *package_.Find(home_.part_name);
    if (!splices.empty()) {
      std::string out;
      std::size_t at = 0;
      for (const Splice& s : splices) {
        out += text.substr(at, s.begin - at);
        out += s.text;
        at = s.end;
      }
      out += text.substr(at);
      data = std::make_shared<std::string>(std::move(out));
    }
    Put(package_.Spelling(home_.part_name), data, home_.main_content_type);
    mapped_[{&package_, LowerAscii(home_.part_name)}] = home_.part_name;
  }

  // The content-type list: the one read where it still fits, else rebuilt from its defaults.
  PartData ContentTypesPart() {
    const ContentTypes& types = package_.types();
    std::map<std::string, std::string> overrides;
    bool same = true;
    for (const OutPart& part : out_) {
      if (part.content_type.empty()) continue;
      std::string lower = LowerAscii(part.name);
      if (types.Of(part.name) != part.content_type) same = false;
      auto it = types.overrides.find(lower);
      if (it != types.overrides.end() && it->second == part.content_type) {
        overrides[lower] = part.content_type;
        continue;
      }
      std::size_t dot = lower.find_last_of('.');
      auto d = dot == std::string::npos ? types.defaults.end()
                                        : types.defaults.find(lower.substr(dot + 1));
      if (d == types.defaults.end() || d->second != part.content_type)
        overrides[lower] = part.content_type;
    }
    for (const auto& [name, type] : types.overrides)
      if (!taken_.count(name)) same = false;
    if (same) return *package_.Find("[Content_Types].xml");
    const std::string& text = package_.Text("[Content_Types].xml");
    ChildElements elements(1);
    ScanXml(text, elements);
    std::string out(text.substr(0, elements.parent_tag_end));
    std::map<std::string, std::string> spelled;
    for (const OutPart& part : out_) spelled[LowerAscii(part.name)] = part.name;
    // The list as read, less what went; then what is new.
    for (const ElementText& e : elements.items) {
      if (e.local == "Override") {
        auto it = e.attributes.find("PartName");
        std::string lower = it == e.attributes.end() ? "" : LowerAscii(it->second);
        if (!lower.empty() && lower[0] == '/') lower.erase(0, 1);
        auto wanted = overrides.find(lower);
        if (wanted == overrides.end() || e.attributes.at("ContentType") != wanted->second) continue;
        overrides.erase(wanted);
      }
      out += text.substr(e.begin, e.end - e.begin);
    }
    for (const auto& [lower, type] : overrides)
      out += "<Override PartName=\"/" + EscapeXml(spelled[lower]) + "\" ContentType=\"" +
             EscapeXml(type) + "\"/>";
    out += elements.Closing(text);
    return std::make_shared<std::string>(std::move(out));
  }

  // The changed project under its own name; its signature goes, being no longer true.
  void PutProject() {
    std::vector<std::shared_ptr<const WorkbookPart>> keep;
    std::vector<const WorkbookPart*> others;
    for (const SheetModel* sheet : sheets_)
      if (sheet->part)
        if (auto home = sheet->part->home.lock(); home && home.get() != &home_) {
          keep.push_back(home);
          others.push_back(home.get());
        }
    const std::string name = package_.Spelling(home_.vba_part);
    Put(name, std::make_shared<std::string>(RewrittenProject(home_, others, header_, sheets_)),
        package_.ContentTypeOf(home_.vba_part));
    mapped_[{&package_, LowerAscii(home_.vba_part)}] = name;
  }

  std::string Zip() {
    std::vector<ZipEntry> entries;
    PartData types = ContentTypesPart();
    out_.insert(out_.begin(), OutPart{package_.Spelling("[Content_Types].xml"), types, ""});
    // The order the archive had, then what is new.
    std::map<std::string, std::size_t> order;
    for (std::size_t i = 0; i < package_.PartNames().size(); ++i)
      order[LowerAscii(package_.PartNames()[i])] = i;
    std::vector<const OutPart*> parts;
    std::set<std::string> seen;
    for (const OutPart& part : out_)
      if (seen.insert(LowerAscii(part.name)).second) parts.push_back(&part);
    std::stable_sort(parts.begin(), parts.end(), [&](const OutPart* a, const OutPart* b) {
      auto ia = order.find(LowerAscii(a->name)), ib = order.find(LowerAscii(b->name));
      std::size_t x = ia == order.end() ? SIZE_MAX : ia->second,
                  y = ib == order.end() ? SIZE_MAX : ib->second;
      return x < y;
    });
    std::vector<const Package*> sources = {&package_};
    for (const SheetModel* sheet : sheets_)
      if (sheet->part) sources.push_back(sheet->part->package.get());
    for (const OutPart* part : parts) {
      bool stored = false;
      for (const Package* source : sources) stored = stored || source->WasStored(part->data);
      entries.push_back(ZipEntry{part->name, part->data, stored});
    }
    // Nothing changed: the file as read, container and all.
    if (package_.SameParts(entries)) return package_.bytes();
    return WriteZip(entries);
  }

  const WorkbookModel& header_;
  std::span<const SheetModel* const> sheets_;
  const WorkbookPart& home_;
  const Package& package_;
  bool sheets_as_read_ = true, drop_calc_chain_ = false, project_changed_ = false;
  std::vector<OutPart> out_;
  std::set<std::string> taken_;
  std::map<std::pair<const Package*, std::string>, std::string> mapped_;
  std::vector<std::string> sheet_part_names_, sheet_types_;
};

}  // namespace

std::string WritePackageWorkbook(const WorkbookModel& header,
                                 std::span<const SheetModel* const> sheets) {
  try {
    return PackageBuilder(header, sheets).Build();
  } catch (const XmlError& error) {
    Refuse(std::string("The workbook file cannot be written: a part is damaged (") + error.what() +
           ").");
  }
}

}  // namespace corvane::sim::ooxml
