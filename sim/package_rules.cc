#include "sim/package_rules.h"

#include "host/ascii.h"
#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "sim/names.h"
#include "sim/ooxml/references.h"
#include "sim/ooxml/workbook_package.h"
#include "sim/sheet.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

[[noreturn]] void Refuse(const SheetObject& sheet, int32_t top, const std::string& what) {
  throw host::AutomationError(host::kErrApplicationDefined,
                              "The rows from " + std::to_string(top) + " down on '" + sheet.name() +
                                  "' cannot be cleared or deleted: " + what +
                                  " reaches into them.");
}

bool Overlaps(int32_t top, int32_t bottom, int32_t first, int32_t last) {
  return top <= last && bottom >= first;
}

void CheckReach(const SheetObject& sheet, int32_t first, int32_t last) {
  const ooxml::SheetPart& part = *sheet.model().part;
  for (const ooxml::RowClaim& claim : part.claims)
    if (Overlaps(claim.top, claim.bottom, first, last)) Refuse(sheet, first, claim.what);
  auto workbook = sheet.workbook();
  if (!workbook) return;
  for (const auto& other : workbook->sheets()) {
    const auto& other_part = other->model().part;
    if (!other_part || other_part->package != part.package) continue;
    for (const ooxml::RowReference& ref : other_part->references) {
      const bool here = ref.sheet.empty() ? other.get() == &sheet
                                          : host::SameTextIgnoringCase(ref.sheet, part.loaded_name);
      if (here && Overlaps(ref.top, ref.bottom, first, last)) Refuse(sheet, first, ref.what);
    }
  }
  for (const auto& [key, name] : workbook->names().map())
    for (const ooxml::RowSpan& span : ooxml::RowsReferenced(name->Formula()))
      if (host::SameTextIgnoringCase(span.sheet, sheet.name()) &&
          Overlaps(span.top, span.bottom, first, last))
        Refuse(sheet, first, "the name " + name->name());
}

}  // namespace

void BeforePackageClear(const SheetObject& sheet, const Rect& area) {
  const auto& part = sheet.model().part;
  if (!part) return;
  CheckReach(sheet, area.top, area.bottom);
  part->cleared.push_back(area);
}

void BeforePackageRowDelete(const SheetObject& sheet, int32_t first, int32_t last) {
  const auto& part = sheet.model().part;
  if (!part) return;
  CheckReach(sheet, first, last);
  const auto used = sheet.model().cells.UsedRect();
  const int32_t below =
      std::max(used ? used->bottom : 0, part->deleted_from ? 0 : part->last_row_element);
  if (below > last)
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Rows " + std::to_string(first) + " to " + std::to_string(last) + " of '" + sheet.name() +
            "' cannot be deleted: the substitute Excel deletes rows of a workbook file only "
            "below everything the sheet holds.");
  part->deleted_from = part->deleted_from ? std::min(part->deleted_from, first) : first;
}

void RefusePackageCellEdit(const SheetObject& sheet) {
  if (!sheet.model().part) return;
  throw host::AutomationError(host::kErrApplicationDefined,
                              "The cells of '" + sheet.name() +
                                  "' cannot be changed: the substitute Excel changes a workbook "
                                  "file's cells only by clearing and deleting rows.");
}

void RefusePackageFormImport(const WorkbookObject* workbook, const std::string& form_name) {
  if (!workbook || !workbook->header().package) return;
  throw host::AutomationError(host::kErrApplicationDefined,
                              "The user form '" + form_name +
                                  "' cannot be imported into this workbook file: the substitute "
                                  "Excel does not bring a form's designer back exactly.");
}

void RefusePackageMove(const WorkbookModel& from, const WorkbookModel& to) {
  if (!from.package && !to.package) return;
  if (!from.package || !to.package)
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Move method of Sheets class failed: the substitute Excel moves sheets between two "
        "workbook files of the same format only.");
#if CORVANE_PACKAGES
  const ooxml::WorkbookPart& a = *from.package;
  const ooxml::WorkbookPart& b = *to.package;
  auto same = [](const ooxml::WorkbookPart& x, const std::string& x_part,
                 const ooxml::WorkbookPart& y, const std::string& y_part) {
    return x_part.empty() == y_part.empty() && x.package->Text(x_part) == y.package->Text(y_part);
  };
  if (!same(a, a.styles_part, b, b.styles_part) ||
      !same(a, a.shared_strings_part, b, b.shared_strings_part))
    throw host::AutomationError(
        host::kErrApplicationDefined,
        "Move method of Sheets class failed: the sheets come from a workbook whose styles differ "
        "from the destination's, and the substitute Excel does not merge styles.");
#endif
}

}  // namespace corvane::sim
