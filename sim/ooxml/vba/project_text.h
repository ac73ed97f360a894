// The PROJECT stream (MS-OVBA 2.3.1): the project's properties as lines of text in its code
// page, one line per module telling its kind, and the editor's window positions ([Workspace]).
// Names are compared as the bytes the code page gives them, without letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {

class ProjectText {
 public:
  explicit ProjectText(std::string_view bytes);
  std::string bytes() const;

  // The kind the module lines give a name; none for a name without a line (MS-OVBA 2.3.1.7).
  std::optional<ModuleKind> KindOf(std::string_view name) const;
  // The visibility state (GC=) decrypted says the project is hidden. A state that cannot be
  // decrypted counts as hidden: the caller then refuses to change what it cannot read.
  bool LockedForViewing() const;

  void RemoveModule(std::string_view name);
  void RenameModule(std::string_view from, std::string_view to);
  // Adds the module's line after the other module lines, a Package line for the first form,
  // and a closed window in [Workspace] when the stream has one.
  void AddModule(std::string_view name, ModuleKind kind);

 private:
  size_t PropertiesEnd() const;  // the first line after the module and package lines
  std::vector<std::string> lines_;
};

// MS-OVBA 2.4.3.3: the data of an encrypted property (CMG=, DPB=, GC=) given as hex digits.
// Empty when the value is malformed.
std::optional<std::vector<uint8_t>> DecryptProjectData(std::string_view hex);

}  // namespace corvane::vba
