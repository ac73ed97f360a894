#include "cli/save_faults.h"

#include <regex>

#include "sim/ooxml/zip_archive.h"
#include "sim/workbook_file.h"
#include "sim/workbook_model.h"

namespace corvane::cli {
namespace {

using sim::ooxml::ZipEntry;

// text with addition put in at `at`, made anew: g++ 12 at -O3 takes insert() for an overlap.
void PutIn(std::string& text, std::size_t at, std::string_view addition) {
  text = text.substr(0, at) + std::string(addition) + text.substr(at);
}

bool IsSheetPart(const std::string& name) {
  return name.starts_with("xl/worksheets/") && name.ends_with(".xml") &&
         name.find("_rels") == std::string::npos;
}

// The first constant number a cell of a worksheet holds, one more digit at its end.
bool ChangeValue(std::string& xml) {
  static const std::regex kNumberCell(R"(<c ([^>]*)><v>(-?[0-9.]+)</v>)");
  for (std::sregex_iterator it(xml.begin(), xml.end(), kNumberCell), end; it != end; ++it) {
    const std::string attributes = (*it)[1];
    if (attributes.find(" t=") != std::string::npos || attributes.starts_with("t=")) continue;
    const std::size_t at = static_cast<std::size_t>(it->position(2) + it->length(2));
    PutIn(xml, at, "7");
    return true;
  }
  return false;
}

bool ChangeFormula(std::string& xml) {
  const std::size_t end = xml.find("</f>");
  if (end == std::string::npos) return false;
  PutIn(xml, end, "+1");
  return true;
}

// Hides the last of two or more sheets. Only ever that way round: a save that also showed a
// hidden sheet would show again, at the final save, the sheet an earlier save had hidden, and
// the two faults would cancel out (the run takes the sheets' states from its own first save).
bool ChangeSheetState(std::string& xml) {
  std::size_t last = std::string::npos, count = 0;
  for (std::size_t at = xml.find("<sheet "); at != std::string::npos;
       at = xml.find("<sheet ", at + 1)) {
    last = at;
    ++count;
  }
  if (count < 2) return false;
  const std::size_t end = xml.find('>', last);
  if (xml.substr(last, end - last).find(" state=\"") != std::string::npos) return false;
  PutIn(xml, last + 7, "state=\"hidden\" ");
  return true;
}

template <typename Change>
void ChangeParts(std::string& bytes, bool (*which)(const std::string&), Change change) {
  std::vector<ZipEntry> entries = sim::ooxml::ReadZip(bytes);
  for (ZipEntry& entry : entries) {
    if (!which(entry.name)) continue;
    std::string data = *entry.data;
    if (!change(data)) continue;
    entry.data = std::make_shared<const std::string>(std::move(data));
    bytes = sim::ooxml::WriteZip(entries);
    return;
  }
}

bool IsWorkbookPart(const std::string& name) {
  return name == "xl/workbook.xml";
}

bool IsCarriedXml(const std::string& name) {
  return (name == "xl/styles.xml" || name.starts_with("docProps/core") ||
          name.starts_with("xl/theme/"));
}

}  // namespace

sim::Instruments::SaveFault MakeSaveFault(SaveFaultKind kind, const std::string& workbook) {
  sim::Instruments::SaveFault fault;
  auto own = [workbook](const std::string& file) { return file == workbook; };
  switch (kind) {
    case SaveFaultKind::kName:
      fault.content = [own](const std::string& file, sim::WorkbookModel& content) {
        if (!own(file)) return;
        for (sim::NameModel& name : content.names)
          if (name.refers_to.find("#REF!") == std::string::npos) {
            name.refers_to += "+1";
            return;
          }
      };
      break;
    case SaveFaultKind::kModuleSource:
      fault.content = [own](const std::string& file, sim::WorkbookModel& content) {
        if (own(file) && !content.modules.empty())
          content.modules.front().code += "' changed on the way to the file\r\n";
      };
      break;
    case SaveFaultKind::kValue:
    case SaveFaultKind::kFormula:
    case SaveFaultKind::kSheetState:
    case SaveFaultKind::kCarriedPart:
      fault.bytes = [own, kind](const std::string& file, std::string& bytes) {
        if (!own(file) || sim::FileFormatOf(bytes) != sim::FileFormat::kPackage) return;
        if (kind == SaveFaultKind::kValue) ChangeParts(bytes, IsSheetPart, ChangeValue);
        if (kind == SaveFaultKind::kFormula) ChangeParts(bytes, IsSheetPart, ChangeFormula);
        if (kind == SaveFaultKind::kSheetState)
          ChangeParts(bytes, IsWorkbookPart, ChangeSheetState);
        if (kind == SaveFaultKind::kCarriedPart)
          ChangeParts(bytes, IsCarriedXml, [](std::string& xml) {
            xml += "<!-- changed on the way to the file -->";
            return true;
          });
      };
      break;
  }
  return fault;
}

}  // namespace corvane::cli
