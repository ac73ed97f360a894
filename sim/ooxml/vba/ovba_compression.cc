#include "sim/ooxml/vba/ovba_compression.h"

#include <algorithm>
#include <array>

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {
namespace {

constexpr size_t kChunkSize = 4096;
constexpr uint8_t kContainerSignature = 0x01;
// Far above any real module (VBA holds a module's text in memory as one string), far below
// what a hostile container of a few megabytes could otherwise make (about 800 times its size).
constexpr size_t kLargestDecompressed = size_t{64} << 20;

[[noreturn]] void Malformed(const char* why) {
  throw VbaProjectError(std::string("The workbook's VBA project is damaged: ") + why + ".");
}

// MS-OVBA 2.4.1.3.19.1: how a copy token splits into offset and length depends on how far the
// chunk has come.
struct TokenShape {
  uint16_t length_mask;
  uint16_t offset_mask;
  int bit_count;
  uint16_t maximum_length;
};

TokenShape ShapeAt(size_t position_in_chunk) {
  int bit_count = 4;
  while ((size_t{1} << bit_count) < position_in_chunk) ++bit_count;
  uint16_t length_mask = static_cast<uint16_t>(0xFFFF >> bit_count);
  return {length_mask, static_cast<uint16_t>(~length_mask), bit_count,
          static_cast<uint16_t>(length_mask + 3)};
}

void CompressChunk(std::span<const uint8_t> chunk, std::vector<uint8_t>& out) {
  std::vector<uint8_t> body;
  body.reserve(kChunkSize + kChunkSize / 8 + 1);
  // Candidates by their first three bytes, nearest first, as the format's matching prefers
  // the nearest of the longest matches (MS-OVBA 2.4.1.3.19.4).
  constexpr size_t kHashSize = 1 << 12;
  std::array<int, kHashSize> head;
  head.fill(-1);
  std::vector<int> previous(chunk.size(), -1);
  auto hash = [&](size_t i) {
    return ((chunk[i] << 8) ^ (chunk[i + 1] << 4) ^ chunk[i + 2]) & (kHashSize - 1);
  };
  size_t inserted = 0;
  auto insert_up_to = [&](size_t end) {
    for (; inserted < end; ++inserted) {
      if (inserted + 2 >= chunk.size()) continue;
      size_t h = hash(inserted);
      previous[inserted] = head[h];
      head[h] = static_cast<int>(inserted);
    }
  };

  size_t current = 0;
  while (current < chunk.size()) {
    size_t flag_at = body.size();
    body.push_back(0);
    for (int bit = 0; bit < 8 && current < chunk.size(); ++bit) {
      insert_up_to(current);
      TokenShape shape = ShapeAt(current);
      size_t best_length = 0, best_offset = 0;
      if (current + 2 < chunk.size()) {
        size_t limit = std::min<size_t>(shape.maximum_length, chunk.size() - current);
        for (int candidate = head[hash(current)]; candidate >= 0; candidate = previous[candidate]) {
          size_t length = 0;
          while (length < limit && chunk[candidate + length] == chunk[current + length]) ++length;
          if (length > best_length) {
            best_length = length;
            best_offset = current - candidate;
            if (length == limit) break;
          }
        }
      }
      if (best_length >= 3) {
        uint16_t token = static_cast<uint16_t>(((best_offset - 1) << (16 - shape.bit_count)) |
                                               (best_length - 3));
        body.push_back(static_cast<uint8_t>(token));
        body.push_back(static_cast<uint8_t>(token >> 8));
        body[flag_at] |= static_cast<uint8_t>(1 << bit);
        current += best_length;
      } else {
        body.push_back(chunk[current]);
        ++current;
      }
    }
  }
  if (body.size() > kChunkSize) {
    // Incompressible: a raw chunk of exactly 4096 bytes (MS-OVBA 2.4.1.3.10).
    uint16_t header = 0x3000 | (kChunkSize - 1);
    out.push_back(static_cast<uint8_t>(header));
    out.push_back(static_cast<uint8_t>(header >> 8));
    out.insert(out.end(), chunk.begin(), chunk.end());
    out.resize(out.size() + (kChunkSize - chunk.size()), 0);
    return;
  }
  uint16_t header = static_cast<uint16_t>(0xB000 | (body.size() + 2 - 3));
  out.push_back(static_cast<uint8_t>(header));
  out.push_back(static_cast<uint8_t>(header >> 8));
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::vector<uint8_t> CompressContainer(std::span<const uint8_t> data) {
  std::vector<uint8_t> out{kContainerSignature};
  for (size_t at = 0; at < data.size(); at += kChunkSize)
    CompressChunk(data.subspan(at, std::min(kChunkSize, data.size() - at)), out);
  return out;
}

std::vector<uint8_t> DecompressContainer(std::span<const uint8_t> container) {
  if (container.empty() || container[0] != kContainerSignature)
    Malformed("a compressed stream does not start as one");
  std::vector<uint8_t> out;
  size_t at = 1;
  while (at < container.size()) {
    if (at + 2 > container.size()) Malformed("a compressed stream is cut short");
    uint16_t header = static_cast<uint16_t>(container[at] | (container[at + 1] << 8));
    if (((header >> 12) & 0x7) != 0x3) Malformed("a compressed chunk has a bad signature");
    bool compressed = (header & 0x8000) != 0;
    size_t chunk_end = std::min(container.size(), at + (header & 0x0FFF) + 3);
    at += 2;
    size_t chunk_start = out.size();
    if (chunk_start > kLargestDecompressed - kChunkSize)
      Malformed("a compressed stream is too large to be part of a VBA project");
    if (!compressed) {
      // A raw chunk holds 4096 bytes; the stream's last one may be cut short.
      size_t take = std::min(kChunkSize, container.size() - at);
      out.insert(out.end(), container.begin() + at, container.begin() + at + take);
      at += take;
      continue;
    }
    while (at < chunk_end) {
      uint8_t flags = container[at++];
      for (int bit = 0; bit < 8 && at < chunk_end; ++bit) {
        if ((flags & (1 << bit)) == 0) {
          out.push_back(container[at++]);
          continue;
        }
        if (at + 2 > chunk_end) Malformed("a copy token is cut short");
        uint16_t token = static_cast<uint16_t>(container[at] | (container[at + 1] << 8));
        at += 2;
        TokenShape shape = ShapeAt(out.size() - chunk_start);
        size_t length = (token & shape.length_mask) + 3;
        size_t offset = ((token & shape.offset_mask) >> (16 - shape.bit_count)) + 1;
        if (offset > out.size() - chunk_start) Malformed("a copy token reaches before its chunk");
        if (out.size() - chunk_start + length > kChunkSize)
          Malformed("a compressed chunk grows beyond its size");
        size_t from = out.size() - offset;
        for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);
      }
    }
  }
  return out;
}

}  // namespace corvane::vba
