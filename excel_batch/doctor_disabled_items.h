// Excel's disabled items (Resiliency\DisabledItems): the binary values in which Excel lists
// the add-ins it will not load again until someone enables them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace corvane::excel_batch {

// One value, as Office writes it (a layout Microsoft does not document; seen in values that
// Office 2003 to 2016 wrote): a 32-bit kind (1 for an add-in), the byte lengths of two
// UTF-16 texts, each length counting its terminating zero, then the two texts: the add-in's
// file (in lower case) and its friendly name. Little-endian throughout.
struct DisabledItem {
  uint32_t kind = 0;
  std::wstring path;
  std::wstring name;
};

// nullopt when the bytes do not have that layout.
std::optional<DisabledItem> ParseDisabledItem(std::span<const uint8_t> bytes);

// Whether a value names Corvane: its file is Corvane.dll, or its name is Corvane's friendly
// name or ProgID, in any letter case. A value of another layout names Corvane when its bytes
// hold one of those as UTF-16 text.
bool NamesCorvane(std::span<const uint8_t> bytes);

}  // namespace corvane::excel_batch
