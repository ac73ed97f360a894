#include "sim/ooxml/package.h"

#include <cctype>

#include "sim/ooxml/xml_scan.h"
#include "sim/ooxml/zip_archive.h"

namespace corvane::sim::ooxml {
namespace {

const std::string kEmpty;
const std::vector<Relationship> kNoRelationships;

// Part names as packages allow them: non-empty segments of allowed characters, none ending in
// a dot, percent escapes only of characters that need one.
std::optional<std::string> PartNameFault(const std::string& name) {
  if (name.empty()) return "an empty part name";
  if (name.find('\\') != std::string::npos) return "a part name with a backslash";
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    std::string_view segment(name.data() + start, slash - start);
    if (segment.empty()) return "a part name with an empty segment";
    if (segment.back() == '.') return "a part name segment ending in a dot";
    for (std::size_t i = 0; i < segment.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(segment[i]);
      if (c < 0x20 || c == 0x7f) return "a part name with a control character";
      if (c == '%') {
        if (i + 2 >= segment.size() || !std::isxdigit(static_cast<unsigned char>(segment[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(segment[i + 2])))
          return "a part name with a broken percent escape";
        std::string lower = LowerAscii(std::string(segment.substr(i + 1, 2)));
        if (lower == "2f" || lower == "5c") return "a part name with an escaped slash";
      }
      if (c == '"' || c == '<' || c == '>' || c == '|' || c == '?' || c == '*' || c == '#')
        return "a part name with the character '" + std::string(1, static_cast<char>(c)) + "'";
    }
    start = slash + 1;
  }
  return std::nullopt;
}

class ContentTypesReader : public XmlHandler {
 public:
  explicit ContentTypesReader(ContentTypes& types) : types_(types) {}
  void Start(const XmlElement& e) override {
    if (e.depth == 0) {
      if (!e.Is(kContentTypesNs, "Types"))
        throw PackageRefusal("its [Content_Types].xml is not a content-type list");
      return;
    }
    if (e.depth != 1) return;
    const std::string* type = e.Attribute("ContentType");
    if (!type) return;
    if (e.local == "Default") {
      if (const std::string* ext = e.Attribute("Extension"))
        types_.defaults[LowerAscii(*ext)] = *type;
    } else if (e.local == "Override") {
      if (const std::string* part = e.Attribute("PartName")) {
        std::string name = *part;
        if (!name.empty() && name[0] == '/') name.erase(0, 1);
        types_.overrides[LowerAscii(name)] = *type;
      }
    }
  }

 private:
  ContentTypes& types_;
};

class RelationshipsReader : public XmlHandler {
 public:
  RelationshipsReader(std::string source, std::vector<Relationship>& out)
      : source_(std::move(source)), out_(out) {}
  void Start(const XmlElement& e) override {
    if (e.depth != 1 || !e.Is(kPackageRelNs, "Relationship")) return;
    Relationship r;
    if (const std::string* id = e.Attribute("Id")) r.id = *id;
    if (const std::string* type = e.Attribute("Type")) r.type = *type;
    if (const std::string* target = e.Attribute("Target")) r.target = *target;
    const std::string* mode = e.Attribute("TargetMode");
    r.external = mode && *mode == "External";
    if (!r.external) r.target_part = ResolveTarget(source_, r.target);
    out_.push_back(std::move(r));
  }

 private:
  std::string source_;
  std::vector<Relationship>& out_;
};

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      int value = std::stoi(text.substr(i + 1, 2), nullptr, 16);
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string TypeTail(const std::string& relationship_type) {
  std::size_t slash = relationship_type.find_last_of('/');
  return slash == std::string::npos ? relationship_type : relationship_type.substr(slash + 1);
}

std::string ContentTypes::Of(const std::string& part_name) const {
  std::string lower = LowerAscii(part_name);
  if (auto it = overrides.find(lower); it != overrides.end()) return it->second;
  std::size_t dot = lower.find_last_of('.');
  std::size_t slash = lower.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  if (auto it = defaults.find(lower.substr(dot + 1)); it != defaults.end()) return it->second;
  return "";
}

std::string RelationshipsPartOf(const std::string& part_name) {
  if (part_name.empty()) return "_rels/.rels";
  std::size_t slash = part_name.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : part_name.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part_name : part_name.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

std::string ResolveTarget(const std::string& source_part, const std::string& target) {
  std::string path;
  if (!target.empty() && target[0] == '/') {
    path = target.substr(1);
  } else {
    std::size_t slash = source_part.find_last_of('/');
    path = (slash == std::string::npos ? "" : source_part.substr(0, slash + 1)) + target;
  }
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string segment = path.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& segment : segments) out += (out.empty() ? "" : "/") + segment;
  return PercentDecoded(out);
}

std::string RelativeTarget(const std::string& source_part, const std::string& part_name) {
  std::size_t slash = source_part.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : source_part.substr(0, slash + 1);
  if (part_name.rfind(folder, 0) == 0) return part_name.substr(folder.size());
  return "/" + part_name;
}

std::shared_ptr<const Package> Package::Read(const std::string& bytes) {
  std::vector<ZipEntry> entries;
  try {
    entries = ReadZip(bytes);
  } catch (const DamagedArchiveError& damaged) {
    throw PackageRefusal(damaged.what());
  }
  auto package = std::make_shared<Package>();
  package->bytes_ = bytes;
  for (ZipEntry& entry : entries) {
    if (auto fault = PartNameFault(entry.name))
      throw PackageRefusal("it holds " + *fault + " ('" + entry.name + "')");
    std::string lower = LowerAscii(entry.name);
    if (package->parts_.count(lower))
      throw PackageRefusal("it holds two parts named '" + entry.name + "' (ignoring case)");
    package->order_.push_back(entry.name);
    if (entry.stored) package->stored_.insert(entry.data.get());
    package->parts_.emplace(lower, std::make_pair(entry.name, std::move(entry.data)));
  }
  const PartData* types = package->Find("[Content_Types].xml");
  if (!types) throw PackageRefusal("it is a ZIP file without the content-type list of a workbook");
  try {
    ContentTypesReader reader(package->types_);
    ScanXml(**types, reader);
  } catch (const XmlError& error) {
    throw PackageRefusal("its [Content_Types].xml is damaged (" + std::string(error.what()) + ")");
  }
  return package;
}

bool Package::SameParts(const std::vector<ZipEntry>& entries) const {
  if (entries.size() != order_.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PartData* data = Find(entries[i].name);
    if (entries[i].name != order_[i] || !data || *data != entries[i].data) return false;
  }
  return true;
}

const PartData* Package::Find(const std::string& part_name) const {
  auto it = parts_.find(LowerAscii(part_name));
  return it == parts_.end() ? nullptr : &it->second.second;
}

const std::string& Package::Text(const std::string& part_name) const {
  const PartData* data = Find(part_name);
  return data ? **data : kEmpty;
}

std::string Package::Spelling(const std::string& part_name) const {
  auto it = parts_.find(LowerAscii(part_name));
  return it == parts_.end() ? part_name : it->second.first;
}

const std::vector<Relationship>& Package::RelationshipsOf(const std::string& part_name) const {
  std::string key = LowerAscii(part_name);
  if (auto it = relationships_.find(key); it != relationships_.end()) return it->second;
  const PartData* data = Find(RelationshipsPartOf(part_name));
  if (!data) return kNoRelationships;
  std::vector<Relationship> list;
  try {
    RelationshipsReader reader(part_name, list);
    ScanXml(**data, reader);
  } catch (const XmlError& error) {
    throw PackageRefusal("the relationships of '" +
                         (part_name.empty() ? "the package" : part_name) + "' are damaged (" +
                         error.what() + ")");
  }
  return relationships_.emplace(key, std::move(list)).first->second;
}

}  // namespace corvane::sim::ooxml
