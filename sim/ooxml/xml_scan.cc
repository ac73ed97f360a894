#include "sim/ooxml/xml_scan.h"

#include <expat.h>

#include <cctype>
#include <charconv>
#include <memory>

namespace corvane::sim::ooxml {
namespace {

constexpr char kSeparator = '\x1f';

std::pair<std::string_view, std::string_view> Split(const char* name) {
  std::string_view full(name);
  std::size_t at = full.find(kSeparator);
  if (at == std::string_view::npos) return {std::string_view(), full};
  return {full.substr(0, at), full.substr(at + 1)};
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

struct ScanState {
  XML_Parser parser = nullptr;
  XmlHandler* handler = nullptr;
  int depth = 0;
  std::vector<std::size_t> tag_ends;
  std::vector<XmlAttribute> attributes;
  bool refused_doctype = false;
};

void OnStart(void* data, const char* name, const char** atts) {
  auto* state = static_cast<ScanState*>(data);
  const auto begin = static_cast<std::size_t>(XML_GetCurrentByteIndex(state->parser));
  const auto tag_end = begin + static_cast<std::size_t>(XML_GetCurrentByteCount(state->parser));
  state->attributes.clear();
  for (const char** a = atts; *a != nullptr; a += 2) {
    auto [ns, local] = Split(a[0]);
    state->attributes.push_back(XmlAttribute{ns, local, a[1]});
  }
  auto [ns, local] = Split(name);
  XmlElement element{ns, local, &state->attributes, begin, tag_end, state->depth};
  state->tag_ends.push_back(tag_end);
  ++state->depth;
  state->handler->Start(element);
}

void OnEnd(void* data, const char* name) {
  auto* state = static_cast<ScanState*>(data);
  --state->depth;
  const auto index = static_cast<std::size_t>(XML_GetCurrentByteIndex(state->parser));
  const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(state->parser));
  std::size_t end = count == 0 ? state->tag_ends.back() : index + count;
  state->tag_ends.pop_back();
  auto [ns, local] = Split(name);
  state->handler->End(ns, local, end, state->depth);
}

void OnText(void* data, const char* text, int length) {
  auto* state = static_cast<ScanState*>(data);
  if (state->handler->WantText())
    state->handler->Text(std::string_view(text, static_cast<std::size_t>(length)));
}

void OnDoctype(void* data, const char*, const char*, const char*, int) {
  auto* state = static_cast<ScanState*>(data);
  state->refused_doctype = true;
  XML_StopParser(state->parser, XML_FALSE);
}

}  // namespace

const std::string* XmlElement::Attribute(std::string_view local_name,
                                         std::string_view ns_uri) const {
  for (const XmlAttribute& attribute : *attributes)
    if (attribute.local == local_name && attribute.ns == ns_uri) return &attribute.value;
  return nullptr;
}

void ScanXml(std::string_view text, XmlHandler& handler) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, kSeparator));
  if (!parser) throw XmlError("out of memory");
  ScanState state;
  state.parser = parser.get();
  state.handler = &handler;
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser.get(), OnText);
  XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
  // Parsed in one piece, so byte offsets count from the start of text.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw XmlError("a part of over 2 GB");
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) !=
      XML_STATUS_OK) {
    if (state.refused_doctype) throw XmlError("a document type declaration");
    throw XmlError(std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
                   std::to_string(XML_GetCurrentLineNumber(parser.get())));
  }
}

std::vector<RawAttribute> RawAttributes(std::string_view tag) {
  std::vector<RawAttribute> out;
  std::size_t i = 1;
  while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '>' &&
         tag[i] != '/')
    ++i;
  for (;;) {
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] == '>' || tag[i] == '/') break;
    std::size_t name_begin = i;
    while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i])))
      ++i;
    std::string_view qname = tag.substr(name_begin, i - name_begin);
    while (i < tag.size() && tag[i] != '"' && tag[i] != '\'') ++i;
    if (i >= tag.size()) break;
    char quote = tag[i++];
    std::size_t value_begin = i;
    while (i < tag.size() && tag[i] != quote) ++i;
    out.push_back(RawAttribute{qname, name_begin, i + 1, tag.substr(value_begin, i - value_begin)});
    ++i;
  }
  return out;
}

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string WithAttribute(std::string_view tag, std::string_view qname, const std::string* value) {
  for (const RawAttribute& attribute : RawAttributes(tag)) {
    if (attribute.qname != qname) continue;
    std::string out(tag.substr(0, attribute.begin));
    if (value) {
      out += std::string(qname) + "=\"" + EscapeXml(*value) + "\"";
      out += tag.substr(attribute.end);
    } else {
      std::size_t cut = attribute.begin;
      while (cut > 0 && std::isspace(static_cast<unsigned char>(tag[cut - 1]))) --cut;
      out.resize(cut);
      out += tag.substr(attribute.end);
    }
    return out;
  }
  if (!value) return std::string(tag);
  std::size_t close = tag.size() - 1;
  if (close > 0 && tag[close - 1] == '/') --close;
  return std::string(tag.substr(0, close)) + " " + std::string(qname) + "=\"" + EscapeXml(*value) +
         "\"" + std::string(tag.substr(close));
}

std::string_view TagPrefix(std::string_view tag) {
  std::size_t i = 1;
  while (i < tag.size() && tag[i] != ':' && tag[i] != '>' && tag[i] != '/' &&
         !std::isspace(static_cast<unsigned char>(tag[i])))
    ++i;
  if (i < tag.size() && tag[i] == ':') return tag.substr(1, i);
  return {};
}

std::optional<std::size_t> UnsignedValue(std::string_view text) {
  // The schema's whitespace rule for numbers: spaces, tabs and line ends around it are no part.
  constexpr std::string_view kXmlSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kXmlSpace);
  text = first == std::string_view::npos
             ? std::string_view()
             : text.substr(first, text.find_last_not_of(kXmlSpace) - first + 1);
  std::size_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || value > 0xFFFFFFFFu) return std::nullopt;
  return value;
}

}  // namespace corvane::sim::ooxml
