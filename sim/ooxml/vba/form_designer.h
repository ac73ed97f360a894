// The companion file of an exported user form: the form's designer storage exactly as the
// project held it, with the form's name and the stored attribute lines of its source, packed as
// a small compound file of its own. A form comes back from an import only with these bytes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sim/ooxml/vba/compound_file.h"

namespace corvane::vba {

struct FormDesigner {
  std::string form_name;                // UTF-8
  std::vector<std::string> attributes;  // UTF-8, without line breaks
  CfbEntry storage;                     // the designer storage (f, o, \x03VBFrame, \x01CompObj...)
};

std::vector<uint8_t> WriteFormDesigner(const FormDesigner& designer);
// Throws VbaProjectError when the bytes are not a companion file this library wrote.
FormDesigner ReadFormDesigner(std::span<const uint8_t> bytes);

}  // namespace corvane::vba
