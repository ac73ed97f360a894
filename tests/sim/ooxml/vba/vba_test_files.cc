#include "vba_test_files.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "sim/ooxml/vba/compound_file.h"
#include "sim/ooxml/vba/dir_stream.h"
#include "sim/ooxml/vba/ovba_compression.h"
#include "tests/support/temp_folder.h"

namespace corvane::test_support {

using vba::CfbEntry;
using vba::CompressContainer;
using vba::DirRecord;
using vba::DirStream;
using vba::kModuleOffset;
using vba::ModuleKind;
using vba::NewDirModule;
using vba::SerializeDirStream;
using vba::WriteCompoundFile;

namespace {

namespace fs = std::filesystem;

struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};

// The package's xl/vbaProject.bin, or nothing when the file is no ZIP package or has none.
std::optional<Bytes> VbaPartOf(const fs::path& file) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(file.c_str(), ZIP_RDONLY, &error));
  if (!archive) return std::nullopt;
  zip_stat_t stat;
  if (zip_stat(archive.get(), "xl/vbaProject.bin", 0, &stat) != 0) return std::nullopt;
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> part(
      zip_fopen(archive.get(), "xl/vbaProject.bin", 0), zip_fclose);
  if (!part) throw std::runtime_error("cannot open the VBA part of " + file.string());
  Bytes bytes(stat.size);
  if (zip_fread(part.get(), bytes.data(), bytes.size()) != static_cast<zip_int64_t>(stat.size))
    throw std::runtime_error("cannot read the VBA part of " + file.string());
  return bytes;
}

std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// MS-OVBA 2.4.3.2, written here from the format's description: the test's own encryptor, so
// that a locked project is built without the library's help.
std::string EncryptProjectData(const Bytes& data, const std::string& project_id, uint8_t seed) {
  uint8_t project_key = 0;
  for (char c : project_id) project_key = static_cast<uint8_t>(project_key + c);
  Bytes out{seed, static_cast<uint8_t>(seed ^ 2), static_cast<uint8_t>(seed ^ project_key)};
  uint8_t unencrypted_1 = project_key, encrypted_1 = out[2], encrypted_2 = out[1];
  auto put = [&](uint8_t byte) {
    uint8_t byte_enc = byte ^ static_cast<uint8_t>(encrypted_2 + unencrypted_1);
    out.push_back(byte_enc);
    encrypted_2 = encrypted_1;
    encrypted_1 = byte_enc;
    unencrypted_1 = byte;
  };
  for (int i = 0; i < (seed & 6) / 2; ++i) put(0x5A);
  uint32_t length = static_cast<uint32_t>(data.size());
  for (int i = 0; i < 4; ++i) put(static_cast<uint8_t>(length >> (8 * i)));
  for (uint8_t b : data) put(b);
  return Hex(out);
}

CfbEntry Stream(const std::u16string& name, Bytes data) {
  CfbEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  return entry;
}

DirRecord Record(uint16_t id, Bytes data = {}) {
  return {id, std::move(data)};
}
Bytes Le16(uint16_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
Bytes Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace

Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

const std::vector<CorpusProject>& CorpusProjects() {
  static const std::vector<CorpusProject> projects = [] {
    std::vector<CorpusProject> found;
    fs::path corpus(CORVANE_REAL_CORPUS);
    if (!fs::is_directory(corpus))
      throw std::runtime_error("the corpus folder " + corpus.string() + " is missing");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
      if (!entry.is_regular_file()) continue;
      if (std::optional<Bytes> bin = VbaPartOf(entry.path()))
        found.push_back({fs::relative(entry.path(), corpus).string(), std::move(*bin)});
    }
    std::sort(found.begin(), found.end(), [](const CorpusProject& a, const CorpusProject& b) {
      return a.workbook < b.workbook;
    });
    return found;
  }();
  return projects;
}

const Bytes& CorpusBin(const std::string& workbook_suffix) {
  for (const CorpusProject& project : CorpusProjects())
    if (project.workbook.size() >= workbook_suffix.size() &&
        project.workbook.compare(project.workbook.size() - workbook_suffix.size(),
                                 workbook_suffix.size(), workbook_suffix) == 0)
      return project.bin;
  throw std::runtime_error("no corpus workbook ends with " + workbook_suffix);
}

Bytes BuildProject(const std::vector<BuiltModule>& modules, uint16_t code_page, bool visible) {
  const std::string project_id = "{0B5D26C1-4F3A-4E52-9A1B-7C2D3E4F5A6B}";
  DirStream dir;
  dir.project = {Record(0x0001, Le32(1)),
                 Record(0x0002, Le32(0x409)),
                 Record(0x0014, Le32(0x409)),
                 Record(0x0003, Le16(code_page)),
                 Record(0x0004, ToBytes("VBAProject")),
                 Record(0x0005),
                 Record(0x0040),
                 Record(0x0006),
                 Record(0x003D),
                 Record(0x0007, Le32(0)),
                 Record(0x0008, Le32(0)),
                 Record(0x0009, {0x1A, 0x8F, 0xD2, 0x65, 0x09, 0x00}),
                 Record(0x000C),
                 Record(0x003C)};
  CfbEntry vba;
  vba.name = u"VBA";
  vba.is_storage = true;
  std::string project = "ID=\"" + project_id + "\"\r\n";
  std::string workspace = "[Workspace]\r\n";
  std::string name_map;
  for (const BuiltModule& module : modules) {
    std::u16string name16(module.name.begin(), module.name.end());  // ASCII names only
    std::string name16_bytes;
    for (char c : module.name) name16_bytes += std::string{c, '\0'};
    dir.modules.push_back(NewDirModule(module.name, name16_bytes, module.name, name16_bytes,
                                       module.kind == ModuleKind::kStandard));
    dir.modules.back().Find(kModuleOffset)->data =
        Le32(static_cast<uint32_t>(module.compiled_bytes));
    Bytes stream(module.compiled_bytes, 0xA5);
    Bytes compressed = CompressContainer(ToBytes(module.source));
    stream.insert(stream.end(), compressed.begin(), compressed.end());
    vba.children.push_back(Stream(name16, stream));
    switch (module.kind) {
      case ModuleKind::kStandard:
        project += "Module=" + module.name + "\r\n";
        break;
      case ModuleKind::kClass:
        project += "Class=" + module.name + "\r\n";
        break;
      case ModuleKind::kDocument:
        project += "Document=" + module.name + "/&H00000000\r\n";
        break;
      case ModuleKind::kForm:
        throw std::logic_error("built projects hold no forms");
    }
    workspace += module.name + "=0, 0, 0, 0, C\r\n";
    name_map += module.name + '\0' + name16_bytes + std::string(2, '\0');
  }
  project += "Name=\"VBAProject\"\r\nHelpContextID=\"0\"\r\nVersionCompatible32=\"393222000\"\r\n";
  project += "CMG=\"" + EncryptProjectData(Le32(visible ? 0 : 7), project_id, 0x35) + "\"\r\n";
  project += "DPB=\"" + EncryptProjectData({0}, project_id, 0x42) + "\"\r\n";
  project += "GC=\"" +
             EncryptProjectData({static_cast<uint8_t>(visible ? 0xFF : 0x00)}, project_id, 0x57) +
             "\"\r\n";
  project +=
      "\r\n[Host Extender Info]\r\n"
      "&H00000001={3832D640-CF90-11CF-8E43-00A0C911005A};VBE;&H00000000\r\n\r\n";
  project += workspace;
  vba.children.push_back(Stream(u"dir", CompressContainer(SerializeDirStream(dir))));
  vba.children.push_back(Stream(u"_VBA_PROJECT", {0xCC, 0x61, 0xB5, 0x00, 0x00, 0x01, 0x00, 0x99}));
  vba.children.push_back(Stream(u"__SRP_0", Bytes(300, 0x11)));
  CfbEntry root;
  root.name = u"Root Entry";
  root.is_storage = true;
  root.children.push_back(Stream(u"PROJECT", ToBytes(project)));
  root.children.push_back(Stream(u"PROJECTwm", ToBytes(name_map + std::string(2, '\0'))));
  root.children.push_back(std::move(vba));
  return WriteCompoundFile(root);
}

namespace {

nlohmann::json RunReader(const Bytes& bin, const std::string& option) {
  test_support::TempFolder folder("corvane-vba");
  fs::path file = folder.Native("vbaProject.bin");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
  }
  std::string command = std::string(CORVANE_SYSTEM_PYTHON) + " " + CORVANE_VBA_READER + " " +
                        option + " '" + file.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[65536];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return nlohmann::json::parse(output);
}

}  // namespace

nlohmann::json IndependentRead(const Bytes& bin) {
  return RunReader(bin, "");
}

std::string Fnv1a64Hex(const Bytes& bytes) {
  uint64_t value = 0xCBF29CE484222325;
  for (uint8_t b : bytes) value = (value ^ b) * 0x100000001B3;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}
nlohmann::json IndependentReadCompound(const Bytes& bytes) {
  return RunReader(bytes, "--compound");
}

}  // namespace corvane::test_support
