#include "sim/ooxml/new_package.h"
#include "sim/ooxml/vba/compound_file.h"
#include "sim/ooxml/vba/dir_stream.h"
#include "sim/ooxml/vba/ovba_compression.h"

namespace corvane::sim::ooxml {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le16(uint16_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
Bytes AsBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

vba::CfbEntry Stream(std::u16string name, Bytes data) {
  vba::CfbEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

// The PROJECT stream's protection values (CMG, DPB, GC) are data encrypted with the project's
// id as the key (the "data encryption" of the VBA file format).
std::string Encrypted(const Bytes& data, const std::string& project_id, uint8_t seed) {
  uint8_t key = 0;
  for (char c : project_id) key = static_cast<uint8_t>(key + c);
  Bytes out{seed, static_cast<uint8_t>(seed ^ 2), static_cast<uint8_t>(seed ^ key)};
  uint8_t plain_before = key, encrypted_before = out[2], encrypted_two_before = out[1];
  auto put = [&](uint8_t byte) {
    const uint8_t encrypted = byte ^ static_cast<uint8_t>(encrypted_two_before + plain_before);
    out.push_back(encrypted);
    encrypted_two_before = encrypted_before;
    encrypted_before = encrypted;
    plain_before = byte;
  };
  for (int i = 0; i < (seed & 6) / 2; ++i) put(0);
  for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(data.size() >> (8 * i)));
  for (uint8_t b : data) put(b);
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t b : out) hex += {digits[b >> 4], digits[b & 15]};
  return hex;
}

}  // namespace

std::string StoredSource(const ModuleModel& module) {
  std::string out = "Attribute VB_Name = \"" + module.name + "\"\r\n";
  if (module.type == kDocumentModule)
    out +=
        "Attribute VB_Base = \"0{00020820-0000-0000-C000-000000000046}\"\r\n"
        "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
        "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = True\r\n"
        "Attribute VB_TemplateDerived = False\r\nAttribute VB_Customizable = True\r\n";
  else if (module.type == kClassModule)
    out +=
        "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
        "Attribute VB_PredeclaredId = False\r\nAttribute VB_Exposed = False\r\n";
  // Attribute lines the code brings are the ones just written.
  std::string_view code = module.code;
  while (code.starts_with("Attribute VB_")) {
    std::size_t end = code.find('\n');
    code = end == std::string_view::npos ? std::string_view() : code.substr(end + 1);
  }
  for (char c : code) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (!code.empty()) out += "\r\n";
  return out;
}

std::string NewVbaProject(const std::vector<ModuleModel>& modules) {
  const std::string project_id = "{5E7A1C3B-2D4F-4A6B-8C9D-0E1F2A3B4C5D}";
  vba::DirStream dir;
  auto record = [](uint16_t id, Bytes data = {}) { return vba::DirRecord{id, std::move(data)}; };
  dir.project = {record(0x0001, Le32(1)),
                 record(0x0002, Le32(0x409)),
                 record(0x0014, Le32(0x409)),
                 record(0x0003, Le16(1252)),
                 record(0x0004, AsBytes("VBAProject")),
                 record(0x0005),
                 record(0x0040),
                 record(0x0006),
                 record(0x003D),
                 record(0x0007, Le32(0)),
                 record(0x0008, Le32(0)),
                 record(0x0009, {0x1A, 0x8F, 0xD2, 0x65, 0x0E, 0x00}),
                 record(0x000C),
                 record(0x003C)};
  vba::CfbEntry storage;
  storage.name = u"VBA";
  storage.is_storage = true;
  std::string project = "ID=\"" + project_id + "\"\r\n";
  std::string workspace = "[Workspace]\r\n";
  std::string name_map;
  for (const ModuleModel& module : modules) {
    std::string utf16;
    for (char c : module.name) utf16 += std::string{c, '\0'};
    dir.modules.push_back(
        vba::NewDirModule(module.name, utf16, module.name, utf16, module.type == kStandardModule));
    dir.modules.back().Find(vba::kModuleOffset)->data =
        Le32(static_cast<uint32_t>(module.compiled_bytes));
    // The cache: bytes a compiled module keeps before its source.
    Bytes stream(static_cast<std::size_t>(module.compiled_bytes), 0);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 131 + 7);
    const std::string source = StoredSource(module);
    Bytes compressed = vba::CompressContainer(AsBytes(source));
    stream.insert(stream.end(), compressed.begin(), compressed.end());
    storage.children.push_back(
        Stream(std::u16string(module.name.begin(), module.name.end()), std::move(stream)));
    if (module.type == kDocumentModule)
      project += "Document=" + module.name + "/&H00000000\r\n";
    else if (module.type == kClassModule)
      project += "Class=" + module.name + "\r\n";
    else
      project += "Module=" + module.name + "\r\n";
    workspace += module.name + "=0, 0, 0, 0, C\r\n";
    name_map += module.name + '\0' + utf16 + std::string(2, '\0');
  }
  project += "Name=\"VBAProject\"\r\nHelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n";
  project += "CMG=\"" + Encrypted(Le32(0), project_id, 0x35) + "\"\r\n";
  project += "DPB=\"" + Encrypted({0}, project_id, 0x42) + "\"\r\n";
  project += "GC=\"" + Encrypted({0xFF}, project_id, 0x57) + "\"\r\n";
  project +=
      "\r\n[Host Extender Info]\r\n"
      "&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n\r\n" +
      workspace;
  storage.children.push_back(Stream(u"dir", vba::CompressContainer(vba::SerializeDirStream(dir))));
  // Version 0xFFFF: the caches belong to no version of VBA, so they are never used.
  storage.children.push_back(Stream(u"_VBA_PROJECT", {0xCC, 0x61, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
  vba::CfbEntry root;
  root.name = u"Root Entry";
  root.is_storage = true;
  root.children.push_back(Stream(u"PROJECT", AsBytes(project)));
  root.children.push_back(Stream(u"PROJECTwm", AsBytes(name_map + std::string(2, '\0'))));
  root.children.push_back(std::move(storage));
  std::vector<uint8_t> bin = vba::WriteCompoundFile(root);
  return std::string(bin.begin(), bin.end());
}

}  // namespace corvane::sim::ooxml
