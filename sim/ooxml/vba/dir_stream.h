// The dir stream of a VBA project (MS-OVBA 2.3.4.2), decompressed: the project's information
// and reference records, carried as they are, and one list of records per module.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvane::vba {

// Record identifiers this library reads or writes.
enum DirId : uint16_t {
  kProjectCodePage = 0x0003,
  kProjectVersion = 0x0009,  // the one record whose size field does not count its data
  kProjectModules = 0x000F,
  kDirTerminator = 0x0010,
  kProjectCookie = 0x0013,
  kModuleName = 0x0019,
  kModuleStreamName = 0x001A,
  kModuleDocString = 0x001C,
  kModuleHelpContext = 0x001E,
  kModuleProcedural = 0x0021,
  kModuleNonProcedural = 0x0022,
  kModuleTerminator = 0x002B,
  kModuleCookie = 0x002C,
  kModuleOffset = 0x0031,
  kModuleStreamNameUnicode = 0x0032,
  kModuleNameUnicode = 0x0047,
  kModuleDocStringUnicode = 0x0048,
};

struct DirRecord {
  uint16_t id = 0;
  std::vector<uint8_t> data;
};

struct DirModule {
  std::vector<DirRecord> records;  // from its name record to its terminator, in order

  const DirRecord* Find(uint16_t id) const;
  DirRecord* Find(uint16_t id);
  std::string Text(uint16_t id) const;  // a record's bytes as text; empty when it is missing
  bool procedural() const { return Find(kModuleProcedural) != nullptr; }
  uint32_t offset() const;
};

struct DirStream {
  std::vector<DirRecord> project;  // every record before PROJECTMODULES
  uint16_t cookie = 0xFFFF;
  std::vector<DirModule> modules;

  uint16_t code_page() const;
};

// Throws VbaProjectError for a dir stream that is cut short or lacks its module list.
DirStream ParseDirStream(std::span<const uint8_t> bytes);
std::vector<uint8_t> SerializeDirStream(const DirStream& dir);

// The records of a module this library adds: names in the code page and in UTF-16, no doc
// string, MODULEOFFSET 0.
DirModule NewDirModule(const std::string& name_mbcs, const std::string& name_utf16,
                       const std::string& stream_mbcs, const std::string& stream_utf16,
                       bool procedural);

}  // namespace corvane::vba
