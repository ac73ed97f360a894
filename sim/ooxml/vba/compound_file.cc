#include "sim/ooxml/vba/compound_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {
namespace {

// Sector numbers with a meaning of their own (MS-CFB 2.1).
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kDifatSector = 0xFFFFFFFC;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kMiniStreamCutoff = 4096;
constexpr size_t kMiniSectorSize = 64;
constexpr size_t kDirectoryEntrySize = 128;
constexpr size_t kHeaderDifatEntries = 109;

enum ObjectType : uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

[[noreturn]] void Damaged(const std::string& why) {
  throw VbaProjectError("The workbook's VBA project (vbaProject.bin) is damaged: " + why + ".");
}

uint16_t Read16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t Read32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint64_t Read64(std::span<const uint8_t> b, size_t at) {
  return Read32(b, at) | (static_cast<uint64_t>(Read32(b, at + 4)) << 32);
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
  Put32(b, at, static_cast<uint32_t>(v));
  Put32(b, at + 4, static_cast<uint32_t>(v >> 32));
}

char16_t UpperCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

// MS-CFB 2.6.4: shorter names sort first, then code unit by code unit in upper case.
bool NameLess(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = UpperCase(a[i]), y = UpperCase(b[i]);
    if (x != y) return x < y;
  }
  return false;
}

// The sectors of the file, read through the FAT with every chain checked.
class SectorReader {
 public:
  explicit SectorReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
    if (bytes.size() < 512) Damaged("it is shorter than a compound file's header");
    if (!std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
      Damaged("it is not a compound file");
    uint16_t major = Read16(bytes, 26);
    uint16_t shift = Read16(bytes, 30);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
      Damaged("its header gives an unknown version or sector size");
    if (Read16(bytes, 32) != 6) Damaged("its header gives an unknown mini sector size");
    sector_size_ = size_t{1} << shift;
    // Sectors past the header; a last sector cut short is read as far as it goes.
    sector_count_ = bytes.size() <= sector_size_
                        ? 0
                        : (bytes.size() - sector_size_ + sector_size_ - 1) / sector_size_;
    ReadFat();
  }

  size_t sector_size() const { return sector_size_; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  uint32_t first_directory_sector() const { return Read32(bytes_, 48); }
  uint32_t first_mini_fat_sector() const { return Read32(bytes_, 60); }
  uint32_t mini_fat_sector_count() const { return Read32(bytes_, 64); }

  // The sector numbers of the chain starting at `first`, checked for range and loops.
  std::vector<uint32_t> Chain(uint32_t first, const std::vector<uint32_t>& table, size_t unit_count,
                              const char* what) const {
    std::vector<uint32_t> chain;
    std::vector<bool> seen(unit_count, false);
    for (uint32_t at = first; at != kEndOfChain;) {
      if (at >= unit_count || at >= table.size())
        Damaged(std::string("a chain of ") + what + " points outside the file");
      if (seen[at]) Damaged(std::string("a chain of ") + what + " loops");
      seen[at] = true;
      chain.push_back(at);
      at = table[at];
    }
    return chain;
  }

  std::vector<uint8_t> ReadChain(uint32_t first, uint64_t size, const char* what) const {
    if (first == kEndOfChain || size == 0) return {};
    std::vector<uint32_t> chain = Chain(first, fat_, sector_count_, what);
    if (size > static_cast<uint64_t>(chain.size()) * sector_size_)
      Damaged(std::string("the size of ") + what + " exceeds its sectors");
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(size));
    for (uint32_t sector : chain) {
      size_t offset = (static_cast<size_t>(sector) + 1) * sector_size_;
      size_t take = std::min<size_t>(sector_size_, static_cast<size_t>(size) - out.size());
      if (offset + take > bytes_.size()) Damaged(std::string(what) + " is cut short");
      out.insert(out.end(), bytes_.begin() + offset, bytes_.begin() + offset + take);
      if (out.size() == size) break;
    }
    return out;
  }

  // Every sector of a chain whose length is not recorded anywhere (directory, mini FAT).
  std::vector<uint8_t> ReadWholeChain(uint32_t first, const char* what) const {
    std::vector<uint32_t> chain = Chain(first, fat_, sector_count_, what);
    return ReadChain(first, static_cast<uint64_t>(chain.size()) * sector_size_, what);
  }

  const std::vector<uint32_t>& fat() const { return fat_; }

 private:
  std::span<const uint8_t> SectorBytes(uint32_t sector, const char* what) const {
    if (sector >= sector_count_) Damaged(std::string(what) + " lies outside the file");
    size_t offset = (static_cast<size_t>(sector) + 1) * sector_size_;
    if (offset + sector_size_ > bytes_.size()) Damaged(std::string(what) + " is cut short");
    return bytes_.subspan(offset, sector_size_);
  }

  void ReadFat() {
    uint32_t fat_sectors = Read32(bytes_, 44);
    if (fat_sectors > sector_count_) Damaged("its header counts more FAT sectors than it has");
    std::vector<uint32_t> fat_list;
    for (size_t i = 0; i < kHeaderDifatEntries && fat_list.size() < fat_sectors; ++i)
      fat_list.push_back(Read32(bytes_, 76 + 4 * i));
    std::vector<bool> seen(sector_count_, false);
    uint32_t difat = Read32(bytes_, 68);
    size_t per_difat = sector_size_ / 4 - 1;
    while (fat_list.size() < fat_sectors) {
      if (difat >= sector_count_) Damaged("its list of FAT sectors points outside the file");
      if (seen[difat]) Damaged("its list of FAT sectors loops");
      seen[difat] = true;
      std::span<const uint8_t> sector = SectorBytes(difat, "the list of FAT sectors");
      for (size_t i = 0; i < per_difat && fat_list.size() < fat_sectors; ++i)
        fat_list.push_back(Read32(sector, 4 * i));
      difat = Read32(sector, 4 * per_difat);
    }
    fat_.reserve(fat_list.size() * (sector_size_ / 4));
    for (uint32_t sector_number : fat_list) {
      std::span<const uint8_t> sector = SectorBytes(sector_number, "a FAT sector");
      for (size_t i = 0; i < sector_size_ / 4; ++i) fat_.push_back(Read32(sector, 4 * i));
    }
  }

  std::span<const uint8_t> bytes_;
  size_t sector_size_ = 512;
  size_t sector_count_ = 0;
  std::vector<uint32_t> fat_;
};

struct RawEntry {
  std::u16string name;
  uint8_t type = kUnused;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  std::array<uint8_t, 16> clsid{};
  uint32_t state_bits = 0;
  uint64_t created = 0, modified = 0;
  uint32_t start = 0;
  uint64_t size = 0;
};

std::vector<RawEntry> ReadDirectory(const SectorReader& reader, bool version3) {
  std::vector<uint8_t> bytes =
      reader.ReadWholeChain(reader.first_directory_sector(), "the directory");
  std::vector<RawEntry> entries;
  for (size_t at = 0; at + kDirectoryEntrySize <= bytes.size(); at += kDirectoryEntrySize) {
    std::span<const uint8_t> e(bytes.data() + at, kDirectoryEntrySize);
    RawEntry entry;
    uint16_t name_bytes = Read16(e, 64);
    entry.type = e[66];
    if (entry.type != kUnused) {
      if (name_bytes > 64 || name_bytes % 2 != 0) Damaged("a directory entry has a bad name");
      for (size_t i = 0; i + 2 < name_bytes; i += 2)
        entry.name.push_back(static_cast<char16_t>(Read16(e, i)));
    }
    entry.left = Read32(e, 68);
    entry.right = Read32(e, 72);
    entry.child = Read32(e, 76);
    std::copy(e.begin() + 80, e.begin() + 96, entry.clsid.begin());
    entry.state_bits = Read32(e, 96);
    entry.created = Read64(e, 100);
    entry.modified = Read64(e, 108);
    entry.start = Read32(e, 116);
    // A version 3 file may leave garbage in the size's high half (MS-CFB 2.6.3).
    entry.size = version3 ? Read32(e, 120) : Read64(e, 120);
    entries.push_back(std::move(entry));
  }
  if (entries.empty() || entries[0].type != kRoot) Damaged("its directory has no root entry");
  return entries;
}

}  // namespace

bool SameEntryName(std::u16string_view a, std::u16string_view b) {
  return !NameLess(a, b) && !NameLess(b, a);
}

std::u16string AsciiName(std::string_view name) {
  return std::u16string(name.begin(), name.end());
}

const CfbEntry* CfbEntry::Find(std::u16string_view child_name) const {
  for (const CfbEntry& child : children)
    if (SameEntryName(child.name, child_name)) return &child;
  return nullptr;
}

CfbEntry* CfbEntry::Find(std::u16string_view child_name) {
  return const_cast<CfbEntry*>(std::as_const(*this).Find(child_name));
}

bool CfbEntry::Remove(std::u16string_view child_name) {
  auto it = std::find_if(children.begin(), children.end(), [&](const CfbEntry& child) {
    return SameEntryName(child.name, child_name);
  });
  if (it == children.end()) return false;
  children.erase(it);
  return true;
}

CfbEntry ReadCompoundFile(std::span<const uint8_t> bytes) {
  SectorReader reader(bytes);
  bool version3 = reader.sector_size() == 512;
  std::vector<RawEntry> entries = ReadDirectory(reader, version3);

  // The mini stream lives in the root entry's chain; the mini FAT indexes its 64-byte sectors.
  const RawEntry& root_raw = entries[0];
  std::vector<uint8_t> mini_stream =
      reader.ReadChain(root_raw.start, root_raw.size, "the mini stream");
  std::vector<uint32_t> mini_fat;
  if (reader.mini_fat_sector_count() > 0 && reader.first_mini_fat_sector() != kEndOfChain) {
    std::vector<uint8_t> raw =
        reader.ReadWholeChain(reader.first_mini_fat_sector(), "the mini FAT");
    for (size_t at = 0; at + 4 <= raw.size(); at += 4) mini_fat.push_back(Read32(raw, at));
  }
  size_t mini_sector_count =
      mini_stream.size() / kMiniSectorSize + (mini_stream.size() % kMiniSectorSize ? 1 : 0);

  auto read_stream = [&](const RawEntry& e) -> std::vector<uint8_t> {
    if (e.size > bytes.size()) Damaged("a stream is larger than the file");
    if (e.size >= kMiniStreamCutoff) return reader.ReadChain(e.start, e.size, "a stream");
    if (e.size == 0) return {};
    std::vector<uint32_t> chain =
        reader.Chain(e.start, mini_fat, mini_sector_count, "a small stream");
    if (e.size > chain.size() * kMiniSectorSize) Damaged("a small stream exceeds its sectors");
    std::vector<uint8_t> out;
    for (uint32_t sector : chain) {
      size_t offset = sector * kMiniSectorSize;
      size_t take = std::min<size_t>(kMiniSectorSize, static_cast<size_t>(e.size) - out.size());
      if (offset + take > mini_stream.size()) Damaged("a small stream is cut short");
      out.insert(out.end(), mini_stream.begin() + offset, mini_stream.begin() + offset + take);
      if (out.size() == e.size) break;
    }
    return out;
  };

  std::vector<bool> visited(entries.size(), false);
  std::function<void(uint32_t, CfbEntry&, int)> add_siblings;
  std::function<CfbEntry(uint32_t, int)> build = [&](uint32_t index, int depth) {
    const RawEntry& raw = entries[index];
    CfbEntry entry;
    entry.name = raw.name;
    entry.is_storage = raw.type == kStorage || raw.type == kRoot;
    entry.clsid = raw.clsid;
    entry.state_bits = raw.state_bits;
    entry.created = raw.created;
    entry.modified = raw.modified;
    if (raw.type == kStream) entry.data = read_stream(raw);
    if (entry.is_storage && raw.child != kNoStream) add_siblings(raw.child, entry, depth + 1);
    return entry;
  };
  // Siblings form a binary tree through left and right; every entry is visited once.
  add_siblings = [&](uint32_t index, CfbEntry& parent, int depth) {
    if (index == kNoStream) return;
    if (index >= entries.size()) Damaged("its directory points outside itself");
    if (visited[index]) Damaged("its directory tree loops");
    if (depth > 4096) Damaged("its directory tree is too deep");
    visited[index] = true;
    const RawEntry& raw = entries[index];
    if (raw.type != kStorage && raw.type != kStream) Damaged("its directory has a bad entry");
    add_siblings(raw.left, parent, depth + 1);
    parent.children.push_back(build(index, depth));
    add_siblings(raw.right, parent, depth + 1);
  };
  visited[0] = true;
  return build(0, 0);
}

namespace {

// One entry of the directory being written, with its place in the file.
struct Placed {
  const CfbEntry* entry;
  uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
  bool red = false;
  uint32_t start = kEndOfChain;
};

// Builds a balanced binary search tree over sorted children; the deepest level of a balanced
// tree is the only incomplete one, so colouring it red (below a black root) keeps every path's
// count of black entries equal, as a red-black tree needs (MS-CFB 2.6.4).
uint32_t BuildTree(std::vector<Placed>& placed, const std::vector<uint32_t>& sorted, size_t lo,
                   size_t hi, int depth, int red_depth) {
  if (lo >= hi) return kNoStream;
  size_t mid = lo + (hi - lo) / 2;
  uint32_t index = sorted[mid];
  placed[index].red = depth == red_depth && depth > 0;
  placed[index].left = BuildTree(placed, sorted, lo, mid, depth + 1, red_depth);
  placed[index].right = BuildTree(placed, sorted, mid + 1, hi, depth + 1, red_depth);
  return index;
}

int FloorLog2(size_t n) {
  int log = 0;
  while (n >>= 1) ++log;
  return log;
}

void PlaceChildren(std::vector<Placed>& placed, uint32_t parent_index) {
  const CfbEntry& parent = *placed[parent_index].entry;
  if (parent.children.empty()) return;
  // Entries are written in the tree's order, so that writing what was read gives the same bytes.
  std::vector<const CfbEntry*> children;
  for (const CfbEntry& child : parent.children) children.push_back(&child);
  std::sort(children.begin(), children.end(),
            [](const CfbEntry* a, const CfbEntry* b) { return NameLess(a->name, b->name); });
  std::vector<uint32_t> indexes;
  for (const CfbEntry* child : children) {
    indexes.push_back(static_cast<uint32_t>(placed.size()));
    placed.push_back(Placed{child});
  }
  const std::vector<uint32_t>& sorted = indexes;
  for (size_t i = 1; i < sorted.size(); ++i)
    if (!NameLess(placed[sorted[i - 1]].entry->name, placed[sorted[i]].entry->name))
      throw VbaProjectError("The VBA project cannot be written: two entries share a name.");
  placed[parent_index].child =
      BuildTree(placed, sorted, 0, sorted.size(), 0, FloorLog2(sorted.size()));
  for (uint32_t index : indexes)
    if (placed[index].entry->is_storage) PlaceChildren(placed, index);
}

size_t SectorsFor(size_t bytes, size_t unit) {
  return (bytes + unit - 1) / unit;
}

}  // namespace

std::vector<uint8_t> WriteCompoundFile(const CfbEntry& root) {
  constexpr size_t kSector = 512;
  constexpr size_t kPerSector = kSector / 4;
  std::vector<Placed> placed{Placed{&root}};
  PlaceChildren(placed, 0);

  // Small streams go into the mini stream, the rest into sectors of their own.
  std::vector<uint8_t> mini_stream;
  std::vector<uint32_t> mini_fat;
  std::vector<size_t> big;  // indexes into placed
  for (size_t i = 1; i < placed.size(); ++i) {
    const CfbEntry& e = *placed[i].entry;
    if (e.is_storage || e.data.empty()) continue;
    if (e.data.size() >= kMiniStreamCutoff) {
      big.push_back(i);
      continue;
    }
    uint32_t first = static_cast<uint32_t>(mini_stream.size() / kMiniSectorSize);
    size_t count = SectorsFor(e.data.size(), kMiniSectorSize);
    for (size_t s = 0; s < count; ++s)
      mini_fat.push_back(s + 1 < count ? first + static_cast<uint32_t>(s) + 1 : kEndOfChain);
    placed[i].start = first;
    mini_stream.insert(mini_stream.end(), e.data.begin(), e.data.end());
    mini_stream.resize(static_cast<size_t>(first + count) * kMiniSectorSize, 0);
  }

  size_t directory_sectors = SectorsFor(placed.size() * kDirectoryEntrySize, kSector);
  size_t mini_fat_sectors = SectorsFor(mini_fat.size() * 4, kSector);
  size_t mini_stream_sectors = SectorsFor(mini_stream.size(), kSector);
  size_t data_sectors = directory_sectors + mini_fat_sectors + mini_stream_sectors;
  for (size_t i : big) data_sectors += SectorsFor(placed[i].entry->data.size(), kSector);
  if (data_sectors > kMaxRegularSector / 2)
    throw VbaProjectError("The VBA project cannot be written: it is too large.");

  // The FAT covers itself and the DIFAT sectors too: grow both until they fit.
  size_t fat_sectors = 0, difat_sectors = 0;
  while (true) {
    size_t total = data_sectors + fat_sectors + difat_sectors;
    size_t need_fat = SectorsFor(total, kPerSector);
    size_t need_difat =
        need_fat > kHeaderDifatEntries ? SectorsFor(need_fat - kHeaderDifatEntries, 127) : 0;
    if (need_fat == fat_sectors && need_difat == difat_sectors) break;
    fat_sectors = need_fat;
    difat_sectors = need_difat;
  }
  size_t total_sectors = data_sectors + fat_sectors + difat_sectors;
  std::vector<uint32_t> fat(fat_sectors * kPerSector, kFreeSector);
  uint32_t next = 0;
  auto allocate = [&](size_t count, uint32_t mark) {
    uint32_t first = next;
    for (size_t s = 0; s < count; ++s, ++next)
      fat[next] = mark != 0 ? mark : (s + 1 < count ? next + 1 : kEndOfChain);
    return count == 0 ? kEndOfChain : first;
  };
  uint32_t fat_first = allocate(fat_sectors, kFatSector);
  uint32_t difat_first = allocate(difat_sectors, kDifatSector);
  uint32_t directory_first = allocate(directory_sectors, 0);
  uint32_t mini_fat_first = allocate(mini_fat_sectors, 0);
  placed[0].start = allocate(mini_stream_sectors, 0);
  for (size_t i : big)
    placed[i].start = allocate(SectorsFor(placed[i].entry->data.size(), kSector), 0);

  std::vector<uint8_t> out((total_sectors + 1) * kSector, 0);
  auto sector_at = [&](uint32_t sector) { return (static_cast<size_t>(sector) + 1) * kSector; };
  auto copy_to = [&](uint32_t first, const std::vector<uint8_t>& data) {
    if (!data.empty()) std::memcpy(out.data() + sector_at(first), data.data(), data.size());
  };

  // Header (MS-CFB 2.2).
  std::copy(std::begin(kSignature), std::end(kSignature), out.begin());
  Put16(out, 24, 0x003E);
  Put16(out, 26, 3);
  Put16(out, 28, 0xFFFE);
  Put16(out, 30, 9);
  Put16(out, 32, 6);
  Put32(out, 44, static_cast<uint32_t>(fat_sectors));
  Put32(out, 48, directory_first);
  Put32(out, 56, kMiniStreamCutoff);
  Put32(out, 60, mini_fat_sectors ? mini_fat_first : kEndOfChain);
  Put32(out, 64, static_cast<uint32_t>(mini_fat_sectors));
  Put32(out, 68, difat_sectors ? difat_first : kEndOfChain);
  Put32(out, 72, static_cast<uint32_t>(difat_sectors));
  for (size_t i = 0; i < kHeaderDifatEntries; ++i)
    Put32(out, 76 + 4 * i, i < fat_sectors ? fat_first + static_cast<uint32_t>(i) : kFreeSector);
  for (size_t d = 0; d < difat_sectors; ++d) {
    size_t at = sector_at(difat_first + static_cast<uint32_t>(d));
    for (size_t i = 0; i < 127; ++i) {
      size_t fat_index = kHeaderDifatEntries + d * 127 + i;
      Put32(out, at + 4 * i,
            fat_index < fat_sectors ? fat_first + static_cast<uint32_t>(fat_index) : kFreeSector);
    }
    Put32(out, at + 4 * 127,
          d + 1 < difat_sectors ? difat_first + static_cast<uint32_t>(d) + 1 : kEndOfChain);
  }
  for (size_t i = 0; i < fat.size(); ++i)
    Put32(out, sector_at(fat_first) + 4 * i, fat[i]);  // FAT sectors are contiguous

  // Directory.
  size_t dir_at = sector_at(directory_first);
  for (size_t i = 0; i < directory_sectors * kSector / kDirectoryEntrySize; ++i) {
    size_t at = dir_at + i * kDirectoryEntrySize;
    if (i >= placed.size()) {
      Put32(out, at + 68, kNoStream);
      Put32(out, at + 72, kNoStream);
      Put32(out, at + 76, kNoStream);
      continue;
    }
    const Placed& p = placed[i];
    const CfbEntry& e = *p.entry;
    if (e.name.size() > 31)
      throw VbaProjectError("The VBA project cannot be written: a stream name is too long.");
    for (size_t c = 0; c < e.name.size(); ++c) Put16(out, at + 2 * c, e.name[c]);
    Put16(out, at + 64, static_cast<uint16_t>((e.name.size() + 1) * 2));
    out[at + 66] = i == 0 ? kRoot : (e.is_storage ? kStorage : kStream);
    out[at + 67] = p.red ? 0 : 1;
    Put32(out, at + 68, p.left);
    Put32(out, at + 72, p.right);
    Put32(out, at + 76, p.child);
    std::copy(e.clsid.begin(), e.clsid.end(), out.begin() + at + 80);
    Put32(out, at + 96, e.state_bits);
    Put64(out, at + 100, e.is_storage ? e.created : 0);
    Put64(out, at + 108, e.is_storage ? e.modified : 0);
    if (i == 0) {
      Put32(out, at + 116, mini_stream.empty() ? kEndOfChain : placed[0].start);
      Put64(out, at + 120, mini_stream.size());
    } else if (!e.is_storage) {
      Put32(out, at + 116, e.data.empty() ? kEndOfChain : p.start);
      Put64(out, at + 120, e.data.size());
    }
  }

  for (size_t i = 0; i < mini_fat_sectors * kPerSector; ++i)
    Put32(out, sector_at(mini_fat_first) + 4 * i, i < mini_fat.size() ? mini_fat[i] : kFreeSector);
  if (!mini_stream.empty()) copy_to(placed[0].start, mini_stream);
  for (size_t i : big) copy_to(placed[i].start, placed[i].entry->data);
  return out;
}

}  // namespace corvane::vba
