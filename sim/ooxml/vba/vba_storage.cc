#include "sim/ooxml/vba/vba_storage.h"

#include "sim/ooxml/vba/code_page.h"
#include "sim/ooxml/vba/ovba_compression.h"

namespace corvane::vba {
namespace {

[[noreturn]] void NotAProject(const std::string& why) {
  throw VbaProjectError("The workbook's VBA project (vbaProject.bin) cannot be read: " + why + ".");
}

const CfbEntry& RequireStream(const CfbEntry& storage, std::u16string_view name, const char* what) {
  const CfbEntry* entry = storage.Find(name);
  if (!entry || entry->is_storage) NotAProject(std::string("it has no ") + what);
  return *entry;
}

}  // namespace

VbaStorage OpenVbaStorage(std::span<const uint8_t> bin) {
  VbaStorage storage;
  storage.root = ReadCompoundFile(bin);
  const CfbEntry* vba = storage.root.Find(u"VBA");
  if (!vba || !vba->is_storage) NotAProject("it has no VBA storage");
  const CfbEntry& dir = RequireStream(*vba, u"dir", "module list (dir stream)");
  storage.dir = ParseDirStream(DecompressContainer(dir.data));
  storage.code_page = storage.dir.code_page();
  const CfbEntry& project = RequireStream(storage.root, u"PROJECT", "PROJECT stream");
  storage.project = ProjectText(
      std::string_view(reinterpret_cast<const char*>(project.data.data()), project.data.size()));
  return storage;
}

std::string ModuleNameOf(const DirModule& module, uint16_t code_page) {
  if (const DirRecord* unicode = module.Find(kModuleNameUnicode); unicode && !unicode->data.empty())
    return Utf16LeToUtf8(std::string(unicode->data.begin(), unicode->data.end()));
  return DecodeCodePage(module.Text(kModuleName), code_page);
}

std::u16string StreamNameOf(const DirModule& module, uint16_t code_page) {
  if (const DirRecord* unicode = module.Find(kModuleStreamNameUnicode);
      unicode && !unicode->data.empty())
    return LeBytesToU16(std::string(unicode->data.begin(), unicode->data.end()));
  return Utf8ToU16(DecodeCodePage(module.Text(kModuleStreamName), code_page));
}

VbaModuleInfo ReadModule(const VbaStorage& storage, const DirModule& module) {
  VbaModuleInfo info;
  info.name = ModuleNameOf(module, storage.code_page);
  std::u16string stream_name = StreamNameOf(module, storage.code_page);
  info.stream_name = U16ToUtf8(stream_name);
  if (module.procedural()) {
    info.kind = ModuleKind::kStandard;
  } else {
    info.kind = storage.project.KindOf(module.Text(kModuleName)).value_or(ModuleKind::kClass);
    if (info.kind == ModuleKind::kStandard) info.kind = ModuleKind::kClass;
  }
  const CfbEntry* stream = storage.vba().Find(stream_name);
  if (!stream || stream->is_storage)
    NotAProject("the stream of module '" + info.name + "' is missing");
  uint32_t offset = module.offset();
  if (offset > stream->data.size())
    throw VbaProjectError("The workbook's VBA project is damaged: the source of module '" +
                          info.name + "' starts beyond its stream.");
  info.compiled_bytes = offset;
  std::vector<uint8_t> source =
      DecompressContainer(std::span<const uint8_t>(stream->data).subspan(offset));
  info.source =
      DecodeCodePage(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()),
                     storage.code_page);
  if (info.kind == ModuleKind::kForm) {
    const CfbEntry* designer = storage.root.Find(stream_name);
    const CfbEntry* frame =
        designer && designer->is_storage ? designer->Find(u"\x03VBFrame") : nullptr;
    if (!frame || frame->is_storage)
      NotAProject("the designer of form '" + info.name + "' is missing");
    info.form_frame = DecodeCodePage(
        std::string_view(reinterpret_cast<const char*>(frame->data.data()), frame->data.size()),
        storage.code_page);
  }
  return info;
}

SplitSource SplitAttributes(std::string_view source) {
  SplitSource split;
  size_t at = 0;
  while (at < source.size()) {
    // Lines end in "\r\n" (Excel for Windows), "\n" or "\r" (Excel for the Mac).
    size_t end = source.find_first_of("\r\n", at);
    std::string_view line = source.substr(at, end == std::string_view::npos ? end : end - at);
    if (line.substr(0, 10) != "Attribute ") break;
    split.attributes.emplace_back(line);
    if (end == std::string_view::npos) {
      at = source.size();
      break;
    }
    at = end + (source.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  split.code = std::string(source.substr(at));
  return split;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace corvane::vba
