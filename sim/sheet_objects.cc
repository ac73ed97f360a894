#include "sim/sheet_objects.h"

#include <algorithm>

#include "host/ascii.h"
#include "sim/args.h"
#include "sim/excel_errors.h"
#include "sim/range.h"
#include "sim/sheet.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

// The rows top to bottom after rows first to last are deleted; nothing when all of them go.
std::optional<std::pair<int32_t, int32_t>> RowsAfterDeletion(int32_t top, int32_t bottom,
                                                             int32_t first, int32_t last) {
  if (top >= first && bottom <= last) return std::nullopt;
  const int32_t count = last - first + 1;
  const int32_t new_top = top < first ? top : top > last ? top - count : first;
  const int32_t new_bottom = bottom < first ? bottom : bottom > last ? bottom - count : first - 1;
  return std::pair(new_top, std::max(new_top, new_bottom));
}

template <typename T>
void DeleteRowsOf(std::vector<T>& items, int32_t first, int32_t last) {
  std::erase_if(items, [&](T& item) {
    auto rows = RowsAfterDeletion(item.top_row, item.bottom_row, first, last);
    if (!rows) return true;
    item.top_row = rows->first;
    item.bottom_row = rows->second;
    return false;
  });
}

}  // namespace

std::optional<Rect> NotesRect(const std::vector<NoteModel>& notes) {
  std::optional<Rect> rect;
  for (const NoteModel& note : notes) {
    if (!rect) {
      rect = Rect{note.row, note.column, note.row, note.column};
      continue;
    }
    rect->top = std::min(rect->top, note.row);
    rect->left = std::min(rect->left, note.column);
    rect->bottom = std::max(rect->bottom, note.row);
    rect->right = std::max(rect->right, note.column);
  }
  return rect;
}

void ClearNotes(SheetModel& sheet, const Rect& cleared) {
  std::erase_if(sheet.notes,
                [&](const NoteModel& note) { return cleared.Contains(note.row, note.column); });
}

void DeleteRowsOfObjects(SheetModel& sheet, int32_t first, int32_t last) {
  const int32_t count = last - first + 1;
  std::erase_if(sheet.notes, [&](NoteModel& note) {
    if (note.row >= first && note.row <= last) return true;
    if (note.row > last) note.row -= count;
    return false;
  });
  DeleteRowsOf(sheet.shapes, first, last);
  DeleteRowsOf(sheet.tables, first, last);
}

ShapeObject::ShapeObject(std::shared_ptr<Instruments> instruments,
                         std::shared_ptr<SheetObject> sheet, std::string name)
    : SimObjectOf(std::move(instruments)), sheet_(std::move(sheet)), name_(std::move(name)) {}

bool ShapeObject::Alive() const {
  if (sheet_->deleted() || sheet_->workbook() == nullptr || sheet_->workbook()->closed())
    return false;
  const auto& shapes = sheet_->model().shapes;
  return std::any_of(shapes.begin(), shapes.end(),
                     [&](const ShapeModel& shape) { return shape.name == name_; });
}

const ShapeModel& ShapeObject::Model() const {
  for (const ShapeModel& shape : sheet_->model().shapes)
    if (shape.name == name_) return shape;
  ThrowDisconnected();
}

host::Variant ShapeObject::CellAt(int32_t row, int32_t column) const {
  return ObjectValue(std::make_shared<RangeObject>(instruments(), sheet_,
                                                   std::vector{Rect{row, column, row, column}}));
}

const MemberTable<ShapeObject>& ShapeObject::Members() {
  using Self = ShapeObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("Name", [](Self& self, const Args&) -> host::Variant { return self.name_; });
    t.Property("TopLeftCell", [](Self& self, const Args&) -> host::Variant {
      const ShapeModel& shape = self.Model();
      return self.CellAt(shape.top_row, shape.left_column);
    });
    t.Property("BottomRightCell", [](Self& self, const Args&) -> host::Variant {
      const ShapeModel& shape = self.Model();
      return self.CellAt(shape.bottom_row, shape.right_column);
    });
    return t;
  }();
  return table;
}

ShapesObject::ShapesObject(std::shared_ptr<Instruments> instruments,
                           std::shared_ptr<SheetObject> sheet)
    : SimCollectionOf(std::move(instruments)), sheet_(std::move(sheet)) {}

bool ShapesObject::Alive() const {
  return !sheet_->deleted() && sheet_->workbook() && !sheet_->workbook()->closed();
}

std::vector<std::shared_ptr<ShapeObject>> ShapesObject::List() const {
  std::vector<std::shared_ptr<ShapeObject>> shapes;
  for (const ShapeModel& shape : sheet_->model().shapes)
    shapes.push_back(std::make_shared<ShapeObject>(instruments(), sheet_, shape.name));
  return shapes;
}

const MemberTable<ShapesObject>& ShapesObject::Members() {
  using Self = ShapesObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(t, [](Self& self, const std::string& name) -> host::Object {
      for (const ShapeModel& shape : self.sheet_->model().shapes)
        if (host::SameTextIgnoringCase(shape.name, name))
          return std::make_shared<ShapeObject>(self.instruments(), self.sheet_, shape.name);
      return nullptr;
    });
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
