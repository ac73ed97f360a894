// The run-length compression VBA uses for source code and the dir stream (MS-OVBA 2.4.1).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace corvane::vba {

// A compressed container of `data`, compressed as the format's own algorithm does.
std::vector<uint8_t> CompressContainer(std::span<const uint8_t> data);

// The bytes of a compressed container. Throws VbaProjectError when it is malformed or would
// decompress beyond 64 MiB.
std::vector<uint8_t> DecompressContainer(std::span<const uint8_t> container);

}  // namespace corvane::vba
