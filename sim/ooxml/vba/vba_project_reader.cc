#include "sim/ooxml/vba/vba_binary.h"
#include "sim/ooxml/vba/vba_storage.h"

namespace corvane::vba {

VbaProjectInfo ReadVbaProject(std::span<const uint8_t> bin) {
  VbaStorage storage = OpenVbaStorage(bin);
  VbaProjectInfo info;
  info.code_page = storage.code_page;
  info.locked_for_viewing = storage.project.LockedForViewing();
  for (const DirModule& module : storage.dir.modules)
    info.modules.push_back(ReadModule(storage, module));
  return info;
}

std::string CodeBody(std::string_view source) {
  std::string code = SplitAttributes(source).code;
  std::string out;
  out.reserve(code.size());
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] != '\r') {
      out += code[i];
      continue;
    }
    out += '\n';
    if (i + 1 < code.size() && code[i + 1] == '\n') ++i;
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace corvane::vba
