// Ranges of a worksheet: one or more rectangular areas, seen as cells or as whole rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/args.h"
#include "sim/cell_store.h"
#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

class SheetObject;

class RangeObject : public SimObjectOf<RangeObject> {
 public:
  // kRows: the range as its rows (Range.Rows, Worksheet.Rows): Count and Item go by row.
  enum class View { kCells, kRows };

  RangeObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet,
              std::vector<Rect> areas, View view = View::kCells);
  static const MemberTable<RangeObject>& Members();

  const std::vector<Rect>& areas() const { return areas_; }
  const std::shared_ptr<SheetObject>& sheet() const { return sheet_; }

 protected:
  std::string ClassName() const override { return "Range"; }
  bool Alive() const override;
  std::vector<host::Variant> Items() override;

 private:
  host::Variant Make(std::vector<Rect> areas, View view = View::kCells) const;
  host::Variant Count() const;
  host::Variant Item(const Args& args) const;
  host::Variant SpecialCells(const Args& args) const;
  host::Variant Find(const Args& args) const;
  host::Variant FindNote(const std::string& what, int32_t after_row, int32_t after_column,
                         bool by_columns, bool backwards, bool whole, bool match_case) const;
  host::Variant Delete(const Args& args) const;
  host::Variant Clear() const;
  const Rect& First() const { return areas_.front(); }
  CellStore& Cells() const;

  std::shared_ptr<SheetObject> sheet_;
  std::vector<Rect> areas_;
  View view_;
};

class AreasObject : public SimCollectionOf<AreasObject> {
 public:
  AreasObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<SheetObject> sheet,
              std::vector<Rect> areas);
  static const MemberTable<AreasObject>& Members();
  // A range of each area, made as it is asked for.
  std::vector<std::shared_ptr<RangeObject>> List() const;

 protected:
  std::string ClassName() const override { return "Areas"; }
  bool Alive() const override;

 private:
  std::shared_ptr<SheetObject> sheet_;
  std::vector<Rect> areas_;
};

}  // namespace corvane::sim
