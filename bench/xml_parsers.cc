// The two streaming XML readers Debian offers, on a sheet of N formatted empty rows below 100
// data rows: expat (through ScanXml, which the substitute Excel uses, byte offsets and all) and
// libxml2's reader, each visiting every element with its namespace, name and attributes.
// Usage: xml_parsers [ROWS]   (default 1,000,000)
#include <expat.h>
#include <libxml/xmlreader.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "sim/ooxml/xml_scan.h"
struct Count : corvane::sim::ooxml::XmlHandler {
  long n = 0;
  void Start(const corvane::sim::ooxml::XmlElement&) override { ++n; }
};
int main(int argc, char** argv) {
  long rows = argc > 1 ? atol(argv[1]) : 1000000;
  std::string xml =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (long r = 1; r <= 100; ++r)
    xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
           "\"><v>1</v></c></row>";
  for (long r = 101; r <= rows; ++r)
    xml += "<row r=\"" + std::to_string(r) + "\" s=\"1\" customFormat=\"1\"/>";
  xml += "</sheetData></worksheet>";
  auto t0 = std::chrono::steady_clock::now();
  Count c;
  corvane::sim::ooxml::ScanXml(xml, c);
  auto t1 = std::chrono::steady_clock::now();
  xmlTextReaderPtr reader = xmlReaderForMemory(xml.data(), (int)xml.size(), nullptr, nullptr, 0);
  long n = 0;
  while (xmlTextReaderRead(reader) == 1)
    if (xmlTextReaderNodeType(reader) == 1) {
      ++n;
      xmlTextReaderConstNamespaceUri(reader);
      xmlTextReaderConstLocalName(reader);
      while (xmlTextReaderMoveToNextAttribute(reader) == 1) xmlTextReaderConstValue(reader);
    }
  xmlFreeTextReader(reader);
  auto t2 = std::chrono::steady_clock::now();
  printf("sheet XML %.1f MB, %ld elements: expat (ScanXml) %.0f ms, libxml2 reader %.0f ms (%ld)\n",
         xml.size() / 1e6, c.n, std::chrono::duration<double, std::milli>(t1 - t0).count(),
         std::chrono::duration<double, std::milli>(t2 - t1).count(), n);
}
