// What the VBA binary tests share: the real projects of the corpus, projects built in code,
// and the independent reader (tests/sim/ooxml/vba/read_vba_project.py: olefile and its own
// decompressor) run on bytes the library wrote.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::test_support {

using Bytes = std::vector<uint8_t>;

struct CorpusProject {
  std::string workbook;  // the workbook's path below the corpus folder
  Bytes bin;             // its xl/vbaProject.bin
};
// Every xl/vbaProject.bin inside the corpus's workbooks (ZIP packages), found by content.
const std::vector<CorpusProject>& CorpusProjects();
// The corpus project of the workbook whose path ends so.
const Bytes& CorpusBin(const std::string& workbook_suffix);

struct BuiltModule {
  std::string name;
  vba::ModuleKind kind;
  std::string source;         // in the project's code page
  size_t compiled_bytes = 0;  // filler bytes stored before the source
};
// A project built in code: PROJECT (with a GC= visibility state for `visible`), PROJECTwm,
// VBA/dir, VBA/_VBA_PROJECT, a module stream per module and an __SRP_0 stream.
Bytes BuildProject(const std::vector<BuiltModule>& modules, uint16_t code_page = 1252,
                   bool visible = true);

// The independent reader's report of a file's bytes; {"error": ...} when it refused them.
nlohmann::json IndependentRead(const Bytes& bin);
// The independent reader's report of any compound file: "streams", "digests", "sizes".
nlohmann::json IndependentReadCompound(const Bytes& bytes);
// The FNV-1a digest (64 bits, hex) the independent reader prints for a compound file's stream.
std::string Fnv1a64Hex(const Bytes& bytes);

Bytes ToBytes(std::string_view text);

}  // namespace corvane::test_support
