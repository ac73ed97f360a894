// A namespace-aware, streaming XML scan (expat) that reports where each element lies in the
// text, so that a part can be edited by splicing: every byte outside an edit stays as it was.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim::ooxml {

inline constexpr std::string_view kMainNs =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kStrictMainNs = "http://purl.oclc.org/ooxml/spreadsheetml/main";
inline constexpr std::string_view kRelNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelNs =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNs =
    "http://schemas.openxmlformats.org/package/2006/content-types";

// A part that is not well-formed XML.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct XmlAttribute {
  std::string_view ns;  // "" when unqualified
  std::string_view local;
  std::string value;  // unescaped
};

struct XmlElement {
  std::string_view ns;
  std::string_view local;
  const std::vector<XmlAttribute>* attributes;
  std::size_t begin;    // offset of '<'
  std::size_t tag_end;  // offset just past the start tag's '>'
  int depth;            // 0 for the root

  const std::string* Attribute(std::string_view local_name, std::string_view ns = "") const;
  bool Is(std::string_view ns_uri, std::string_view local_name) const {
    return local == local_name && ns == ns_uri;
  }
};

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(const XmlElement& element) = 0;
  // end: offset just past the element's end tag (its start tag's end for an empty element).
  virtual void End(std::string_view ns, std::string_view local, std::size_t end, int depth) {
    (void)ns, (void)local, (void)end, (void)depth;
  }
  // Character data inside the element at depth; called only while WantText() is true.
  virtual void Text(std::string_view text) { (void)text; }
  virtual bool WantText() const { return false; }
};

// Scans text, calling handler; throws XmlError (what() gives the line) when it is not
// well-formed. A document type declaration is refused (no entity expansion).
void ScanXml(std::string_view text, XmlHandler& handler);

// The raw attributes of a start tag as written: qualified name and the quoted value's range.
struct RawAttribute {
  std::string_view qname;
  std::size_t begin;           // where the attribute starts (its name) within the tag
  std::size_t end;             // just past its closing quote
  std::string_view raw_value;  // between the quotes, still escaped
};
std::vector<RawAttribute> RawAttributes(std::string_view tag);
// The tag with the attribute named qname set to value (escaped here), added before the tag's
// end when absent; value nullptr removes it.
std::string WithAttribute(std::string_view tag, std::string_view qname, const std::string* value);
std::string EscapeXml(std::string_view text);

// The prefix (with its colon, or "") an element of the tag uses: "x:" for "<x:sheet ...".
std::string_view TagPrefix(std::string_view tag);

// An xsd:unsignedInt attribute's value (a sheet's index, "3"): digits, with XML whitespace
// around them allowed as the schema allows it; nullopt for anything else ("x", "-1", "1e3",
// "", a number past 4294967295).
std::optional<std::size_t> UnsignedValue(std::string_view text);

}  // namespace corvane::sim::ooxml
