// RewriteVbaProject: the edit applied to the parsed project, everything it does not touch
// carried as read.
#include <algorithm>

#include "sim/ooxml/vba/code_page.h"
#include "sim/ooxml/vba/form_designer.h"
#include "sim/ooxml/vba/ovba_compression.h"
#include "sim/ooxml/vba/vba_binary.h"
#include "sim/ooxml/vba/vba_storage.h"

namespace corvane::vba {
namespace {

// MS-OVBA 2.3.4.1: the version-independent header alone; Version 0xFFFF tells VBA that no
// cache in the file is its own, so it compiles the project from source (MS-OVBA 1.6).
const std::vector<uint8_t> kFreshVbaProject = {0xCC, 0x61, 0xFF, 0xFF, 0x00, 0x01, 0x00};

[[noreturn]] void Refuse(const std::string& why) {
  throw VbaProjectError(why);
}

// A module of the project being written.
struct Working {
  DirModule dir;
  std::string name;  // UTF-8
  ModuleKind kind;
  std::u16string stream;
  std::optional<std::string> new_source;  // UTF-8; set when the stream is rewritten
  std::string read_name;                  // the name it had in the original; empty if added
};

// VBA's rule for module names: at most 31 characters, a letter first, then letters, digits
// and underscores (characters beyond ASCII count as letters when the code page holds them).
void CheckModuleName(const std::string& name, uint16_t code_page) {
  std::u16string units = Utf8ToU16(name);
  bool valid = !units.empty() && units.size() <= 31;
  for (size_t i = 0; valid && i < units.size(); ++i) {
    char16_t c = units[i];
    bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c > 0x7F;
    bool digit = c >= u'0' && c <= u'9';
    valid = i == 0 ? letter : (letter || digit || c == u'_');
  }
  if (!valid)
    Refuse("'" + name +
           "' is not a valid module name: use at most 31 letters, digits and underscores, "
           "starting with a letter.");
  EncodeCodePage(name, code_page, "The module name '" + name + "'");
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The stored source with its first line naming the module, every line ended by "\r\n".
std::string NamedSource(std::string_view source, const std::string& name) {
  std::string text = WithCrLf(source);
  std::string name_line = "Attribute VB_Name = \"" + name + "\"\r\n";
  constexpr std::string_view kNameAttribute = "Attribute VB_Name = ";
  if (std::string_view(text).substr(0, kNameAttribute.size()) == kNameAttribute) {
    size_t end = text.find("\r\n");
    return name_line + text.substr(end + 2);
  }
  return name_line + text;
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

class ProjectEditor {
 public:
  explicit ProjectEditor(std::span<const uint8_t> original) : storage_(OpenVbaStorage(original)) {
    if (storage_.project.LockedForViewing())
      Refuse("The VBA project is locked for viewing; unlock it before its modules are changed.");
    for (DirModule& module : storage_.dir.modules) {
      Working w{
          module,       ModuleNameOf(module, cp()), ModuleKind::kClass, StreamNameOf(module, cp()),
          std::nullopt, ModuleNameOf(module, cp())};
      w.kind = ReadModule(storage_, module).kind;
      modules_.push_back(std::move(w));
    }
  }

  void Rename(const VbaRename& rename) {
    Working& module = Existing(rename.from);
    if (module.name == rename.to) return;
    CheckNewName(rename.to, &module);
    std::string from_mbcs = Mbcs(module.name), to_mbcs = Mbcs(rename.to);
    storage_.project.RenameModule(from_mbcs, to_mbcs);
    module.dir.Find(kModuleName)->data = Bytes(to_mbcs);
    if (DirRecord* unicode = module.dir.Find(kModuleNameUnicode))
      unicode->data = Bytes(U16ToLeBytes(Utf8ToU16(rename.to)));
    module.new_source = NamedSource(CurrentSource(module), rename.to);
    if (module.kind == ModuleKind::kForm) RenameFrame(module, rename.to);
    module.name = rename.to;
  }

  void Remove(const std::string& name) {
    Working& module = Existing(name);
    storage_.project.RemoveModule(Mbcs(module.name));
    storage_.vba().Remove(module.stream);
    if (module.kind == ModuleKind::kForm) storage_.root.Remove(module.stream);
    modules_.erase(modules_.begin() + (&module - modules_.data()));
  }

  void Add(const VbaNewModule& added) {
    CheckNewName(added.name, nullptr);
    std::optional<FormDesigner> designer;
    if (added.kind == ModuleKind::kForm) {
      designer = ReadFormDesigner(added.form_designer);
      if (!SameModuleName(designer->form_name, added.name))
        Refuse("The form '" + added.name +
               "' cannot be imported: its designer data belongs to "
               "the form '" +
               designer->form_name + "'.");
    }
    std::u16string stream = FreeStreamName(added.name, added.kind == ModuleKind::kForm);
    std::string name_mbcs = Mbcs(added.name);
    Working module{
        NewDirModule(name_mbcs, U16ToLeBytes(Utf8ToU16(added.name)), Mbcs(U16ToUtf8(stream)),
                     U16ToLeBytes(stream), added.kind == ModuleKind::kStandard),
        added.name,
        added.kind,
        stream,
        NamedSource(added.source, added.name),
        ""};
    CfbEntry module_stream;
    module_stream.name = stream;
    storage_.vba().children.push_back(std::move(module_stream));
    if (designer) {
      designer->storage.name = stream;
      storage_.root.children.push_back(std::move(designer->storage));
    }
    storage_.project.AddModule(name_mbcs, added.kind);
    modules_.push_back(std::move(module));
  }

  void DropCompiledCaches() {
    for (Working& module : modules_)
      if (!module.new_source && module.dir.offset() != 0) module.new_source = CurrentSource(module);
  }

  std::vector<uint8_t> Write() {
    CfbEntry& vba = storage_.vba();
    for (Working& module : modules_) {
      if (!module.new_source) continue;
      std::string encoded =
          EncodeCodePage(*module.new_source, cp(), "The source of module '" + module.name + "'");
      vba.Find(module.stream)->data = CompressContainer(std::span<const uint8_t>(
          reinterpret_cast<const uint8_t*>(encoded.data()), encoded.size()));
      module.dir.Find(kModuleOffset)->data = {0, 0, 0, 0};
    }
    std::erase_if(vba.children, [](const CfbEntry& entry) {
      return !entry.is_storage && entry.name.size() >= 6 &&
             SameEntryName(std::u16string_view(entry.name).substr(0, 6), u"__SRP_");
    });
    if (CfbEntry* performance = vba.Find(u"_VBA_PROJECT"))
      performance->data = kFreshVbaProject;
    else
      vba.children.push_back(CfbEntry{u"_VBA_PROJECT", false, {}, 0, 0, 0, kFreshVbaProject, {}});

    storage_.dir.modules.clear();
    for (const Working& module : modules_) storage_.dir.modules.push_back(module.dir);
    vba.Find(u"dir")->data = CompressContainer(SerializeDirStream(storage_.dir));
    storage_.root.Find(u"PROJECT")->data = Bytes(storage_.project.bytes());
    if (CfbEntry* name_map = storage_.root.Find(u"PROJECTwm"); name_map && !name_map->is_storage)
      name_map->data = NameMap(name_map->data);
    return WriteCompoundFile(storage_.root);
  }

 private:
  uint16_t cp() const { return storage_.code_page; }
  std::string Mbcs(const std::string& utf8) const {
    return EncodeCodePage(utf8, cp(), "The module name '" + utf8 + "'");
  }

  Working& Existing(const std::string& name) {
    for (Working& module : modules_)
      if (SameModuleName(module.name, name)) return module;
    Refuse("The VBA project has no module named '" + name + "'.");
  }

  void CheckNewName(const std::string& name, const Working* renamed) {
    CheckModuleName(name, cp());
    for (const Working& module : modules_)
      if (&module != renamed && SameModuleName(module.name, name))
        Refuse("The VBA project already has a module named '" + module.name + "'.");
  }

  std::string CurrentSource(const Working& module) const {
    if (module.new_source) return *module.new_source;
    return ReadModule(storage_, module.dir).source;
  }

  // The module's name if no stream (or, for a form, no root entry) has it, else name1, name2...
  std::u16string FreeStreamName(const std::string& name, bool form) const {
    std::u16string base = Utf8ToU16(name);
    for (int n = 0;; ++n) {
      std::u16string candidate = base;
      if (n > 0) {
        std::u16string suffix = Utf8ToU16(std::to_string(n));
        candidate = base.substr(0, 31 - suffix.size()) + suffix;
      }
      if (storage_.vba().Find(candidate)) continue;
      if (form && storage_.root.Find(candidate)) continue;
      return candidate;
    }
  }

  // The designer's frame names the form in its first Begin line.
  void RenameFrame(Working& module, const std::string& to) {
    CfbEntry* designer = storage_.root.Find(module.stream);
    CfbEntry* frame = designer ? designer->Find(u"\x03VBFrame") : nullptr;
    if (!frame) return;
    std::string text = Text(frame->data);
    size_t begin = text.find("Begin {");
    size_t brace = begin == std::string::npos ? begin : text.find("} ", begin);
    if (brace == std::string::npos) return;
    size_t name_at = brace + 2;
    size_t name_end = text.find_first_of(" \r\n", name_at);
    text.replace(name_at, name_end - name_at, Mbcs(to));
    frame->data = Bytes(text);
  }

  // PROJECTwm (MS-OVBA 2.3.3): each name in the code page and in UTF-16, then two zero bytes.
  // Excel keeps its own order there: kept names stay where they were, new ones go last.
  std::vector<uint8_t> NameMap(const std::vector<uint8_t>& original) const {
    std::vector<std::string> order;  // original names, as the map lists them
    for (size_t at = 0; at < original.size();) {
      size_t mbcs_end = at;
      while (mbcs_end < original.size() && original[mbcs_end] != 0) ++mbcs_end;
      if (mbcs_end == at) break;  // the terminator
      size_t wide_end = mbcs_end + 1;
      while (wide_end + 1 < original.size() &&
             (original[wide_end] != 0 || original[wide_end + 1] != 0))
        wide_end += 2;
      if (wide_end + 1 >= original.size()) break;
      order.push_back(
          Utf16LeToUtf8(std::string(original.begin() + mbcs_end + 1, original.begin() + wide_end)));
      at = wide_end + 2;
    }
    std::vector<const Working*> listed;
    for (const std::string& name : order)
      for (const Working& module : modules_)
        if (!module.read_name.empty() && SameModuleName(module.read_name, name) &&
            std::find(listed.begin(), listed.end(), &module) == listed.end())
          listed.push_back(&module);
    for (const Working& module : modules_)
      if (std::find(listed.begin(), listed.end(), &module) == listed.end())
        listed.push_back(&module);
    std::string out;
    for (const Working* module : listed) {
      out += Mbcs(module->name);
      out.push_back('\0');
      out += U16ToLeBytes(Utf8ToU16(module->name));
      out.append(2, '\0');
    }
    out.append(2, '\0');
    return Bytes(out);
  }

  VbaStorage storage_;
  std::vector<Working> modules_;
};

}  // namespace

std::vector<uint8_t> RewriteVbaProject(std::span<const uint8_t> original, const VbaEdit& edit) {
  ProjectEditor editor(original);
  for (const VbaRename& rename : edit.rename) editor.Rename(rename);
  for (const std::string& name : edit.remove) editor.Remove(name);
  for (const VbaNewModule& module : edit.add) editor.Add(module);
  if (edit.drop_compiled_caches) editor.DropCompiledCaches();
  return editor.Write();
}

}  // namespace corvane::vba
