// A VBA project's compound file opened for reading or editing: the tree, its dir stream and
// PROJECT stream parsed, and each module's place in them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/ascii.h"
#include "sim/ooxml/vba/compound_file.h"
#include "sim/ooxml/vba/dir_stream.h"
#include "sim/ooxml/vba/project_text.h"
#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {

struct VbaStorage {
  CfbEntry root;
  DirStream dir;
  ProjectText project{""};
  uint16_t code_page = 1252;

  CfbEntry& vba() { return *root.Find(u"VBA"); }
  const CfbEntry& vba() const { return *root.Find(u"VBA"); }
};

// Throws VbaProjectError when the file is damaged or holds no VBA project.
VbaStorage OpenVbaStorage(std::span<const uint8_t> bin);

// What the dir stream says of a module, in UTF-8 and as stored.
std::string ModuleNameOf(const DirModule& module, uint16_t code_page);
std::u16string StreamNameOf(const DirModule& module, uint16_t code_page);
// The module read completely (source decompressed, kind, compiled cache, a form's frame).
VbaModuleInfo ReadModule(const VbaStorage& storage, const DirModule& module);

// The leading Attribute lines of a stored source and the rest.
struct SplitSource {
  std::vector<std::string> attributes;  // without line breaks
  std::string code;                     // the rest, line breaks as they were
};
SplitSource SplitAttributes(std::string_view source);
// "\r\n" between lines and after the last one.
std::string WithCrLf(std::string_view text);

// VBA's comparison of module names: ASCII letters without case.
inline bool SameModuleName(std::string_view a, std::string_view b) {
  return host::SameTextIgnoringCase(a, b);
}

}  // namespace corvane::vba
