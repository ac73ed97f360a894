#include "sim/ooxml/vba/form_designer.h"

#include "sim/ooxml/vba/vba_binary.h"

namespace corvane::vba {
namespace {

constexpr std::u16string_view kMarker = u"CorvaneFormDesigner";
constexpr std::u16string_view kName = u"FormName";
constexpr std::u16string_view kAttributes = u"Attributes";
constexpr std::u16string_view kDesigner = u"Designer";
constexpr std::string_view kMarkerText = "1";

CfbEntry Stream(std::u16string_view name, const std::string& text) {
  CfbEntry entry;
  entry.name = name;
  entry.data.assign(text.begin(), text.end());
  return entry;
}

[[noreturn]] void NotOurs() {
  throw VbaProjectError(
      "The form's designer data (.frx) is missing, damaged or was not exported by this "
      "program, so the form cannot be imported.");
}

}  // namespace

std::vector<uint8_t> WriteFormDesigner(const FormDesigner& designer) {
  CfbEntry root;
  root.name = u"Root Entry";
  root.is_storage = true;
  std::string attributes;
  for (const std::string& line : designer.attributes) attributes += line + "\r\n";
  root.children.push_back(Stream(kMarker, std::string(kMarkerText)));
  root.children.push_back(Stream(kName, designer.form_name));
  root.children.push_back(Stream(kAttributes, attributes));
  CfbEntry storage = designer.storage;
  storage.name = kDesigner;
  root.children.push_back(std::move(storage));
  return WriteCompoundFile(root);
}

FormDesigner ReadFormDesigner(std::span<const uint8_t> bytes) {
  if (bytes.empty()) NotOurs();
  CfbEntry root;
  try {
    root = ReadCompoundFile(bytes);
  } catch (const VbaProjectError&) {
    NotOurs();
  }
  const CfbEntry* marker = root.Find(kMarker);
  const CfbEntry* name = root.Find(kName);
  const CfbEntry* attributes = root.Find(kAttributes);
  CfbEntry* storage = root.Find(kDesigner);
  if (!marker || !name || !attributes || !storage || !storage->is_storage ||
      std::string(marker->data.begin(), marker->data.end()) != kMarkerText ||
      !storage->Find(u"\x03VBFrame"))
    NotOurs();
  FormDesigner designer;
  designer.form_name.assign(name->data.begin(), name->data.end());
  std::string text(attributes->data.begin(), attributes->data.end());
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    designer.attributes.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  designer.storage = std::move(*storage);
  return designer;
}

}  // namespace corvane::vba
