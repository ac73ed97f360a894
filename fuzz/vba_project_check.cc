#include "fuzz/vba_project_check.h"

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::fuzz {

std::optional<std::string> CheckVbaProject(std::span<const uint8_t> bytes) {
  using namespace corvane::vba;
  VbaProjectInfo read;
  std::vector<uint8_t> cleaned;
  try {
    read = ReadVbaProject(bytes);
    cleaned = RewriteVbaProject(bytes, VbaEdit{.drop_compiled_caches = true});
  } catch (const VbaProjectError& error) {
    if (std::string(error.what()).find("VBA project") == std::string::npos)
      return std::string("a refusal that does not say what it refuses: ") + error.what();
    return std::nullopt;
  }
  VbaProjectInfo again;
  try {
    again = ReadVbaProject(cleaned);
  } catch (const VbaProjectError& error) {
    return std::string("the cleaned project cannot be read: ") + error.what();
  }
  if (again.modules.size() != read.modules.size()) return "cleaning changed the module count";
  for (size_t i = 0; i < read.modules.size(); ++i) {
    const VbaModuleInfo& before = read.modules[i];
    const VbaModuleInfo& after = again.modules[i];
    if (after.name != before.name || after.kind != before.kind)
      return "cleaning changed module " + before.name;
    if (CodeBody(after.source) != CodeBody(before.source))
      return "cleaning changed the code of " + before.name;
    if (after.compiled_bytes != 0) return "cleaning kept the compiled cache of " + before.name;
  }
  return std::nullopt;
}

}  // namespace corvane::fuzz
