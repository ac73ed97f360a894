// A compound file (MS-CFB) as a tree of storages and streams held in memory: read from bytes,
// changed as a tree, written back as a version 3 file with 512-byte sectors.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::vba {

struct CfbEntry {
  std::u16string name;  // as stored (UTF-16); the root is "Root Entry"
  bool is_storage = false;
  std::array<uint8_t, 16> clsid{};
  uint32_t state_bits = 0;
  uint64_t created = 0;            // FILETIME; streams keep 0
  uint64_t modified = 0;           // FILETIME; streams keep 0
  std::vector<uint8_t> data;       // a stream's bytes
  std::vector<CfbEntry> children;  // a storage's entries, in the order they were read or added

  // The child of that name (compared without letter case, as the format does), or null.
  const CfbEntry* Find(std::u16string_view child_name) const;
  CfbEntry* Find(std::u16string_view child_name);
  // Removes the child of that name; returns whether there was one.
  bool Remove(std::u16string_view child_name);
};

// Reads the whole tree. Throws VbaProjectError naming what is wrong when the bytes are not a
// compound file or are damaged (cut short, chains that loop or leave the file, sizes beyond it).
CfbEntry ReadCompoundFile(std::span<const uint8_t> bytes);

// Writes the tree as a compound file: sibling entries as a balanced red-black tree, streams
// under 4096 bytes in the mini stream. `root` must be a storage.
std::vector<uint8_t> WriteCompoundFile(const CfbEntry& root);

// The format's own letter-case-blind comparison of entry names.
bool SameEntryName(std::u16string_view a, std::u16string_view b);

// ASCII names (every name this library creates) to and from the stored UTF-16.
std::u16string AsciiName(std::string_view name);

}  // namespace corvane::vba
