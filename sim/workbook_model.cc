#include "sim/workbook_model.h"

namespace corvane::sim {

std::string_view SheetKindText(SheetKind kind) {
  switch (kind) {
    case SheetKind::kWorksheet:
      return "worksheet";
    case SheetKind::kChart:
      return "chart";
    case SheetKind::kModule:
      return "module";
    case SheetKind::kMacroSheet:
      return "macrosheet";
    case SheetKind::kDialogSheet:
      return "dialogsheet";
  }
  return "worksheet";
}

std::string_view VisibilityText(Visibility visible) {
  switch (visible) {
    case Visibility::kVisible:
      return "visible";
    case Visibility::kHidden:
      return "hidden";
    case Visibility::kVeryHidden:
      return "veryHidden";
  }
  return "visible";
}

std::string_view ShapeKindText(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::kPicture:
      return "picture";
    case ShapeKind::kChart:
      return "chart";
    case ShapeKind::kButton:
      return "button";
    case ShapeKind::kOther:
      return "other";
  }
  return "other";
}

}  // namespace corvane::sim
