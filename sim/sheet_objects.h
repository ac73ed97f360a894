// What a worksheet holds besides its cells: notes, shapes and tables, and how they follow rows
// that are cleared or deleted. Worksheet.Shapes and its shapes are the objects the add-in sees.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/cell_store.h"
#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"
#include "sim/workbook_model.h"

namespace corvane::sim {

class SheetObject;

// The rectangle of the cells holding notes, if any.
std::optional<Rect> NotesRect(const std::vector<NoteModel>& notes);
// Range.Clear takes the notes of the cleared cells with it; shapes and tables stay.
void ClearNotes(SheetModel& sheet, const Rect& cleared);
// Deleting rows first to last: notes there go, shapes and tables lying wholly there go (shapes
// move and size with their cells, Excel's default placement), the rest move up or shrink.
void DeleteRowsOfObjects(SheetModel& sheet, int32_t first, int32_t last);

class ShapeObject : public SimObjectOf<ShapeObject> {
 public:
  ShapeObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet,
              std::string name);
  static const MemberTable<ShapeObject>& Members();

 protected:
  std::string ClassName() const override { return "Shape"; }
  bool Alive() const override;

 private:
  // The shape's model; Excel's "object disconnected" once the shape is gone.
  const ShapeModel& Model() const;
  host::Variant CellAt(int32_t row, int32_t column) const;

  std::shared_ptr<SheetObject> sheet_;
  std::string name_;
};

class ShapesObject : public SimCollectionOf<ShapesObject> {
 public:
  ShapesObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet);
  static const MemberTable<ShapesObject>& Members();
  std::vector<std::shared_ptr<ShapeObject>> List() const;

 protected:
  std::string ClassName() const override { return "Shapes"; }
  bool Alive() const override;

 private:
  std::shared_ptr<SheetObject> sheet_;
};

}  // namespace corvane::sim
