// Workbook names: a name's formula keeps its sheet references as links to the sheets, so a
// renamed sheet shows its new name and a deleted one shows "#REF!", as in Excel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/collection.h"
#include "sim/member_table.h"
#include "sim/sim_object.h"

namespace corvane::sim {

class SheetObject;
class WorkbookObject;

// A formula split at its sheet references: text pieces and links to sheets.
class RefersTo {
 public:
  // Resolves "Sheet!" and "'Sheet name'!" references against find; anything it does not find
  // stays text.
  static RefersTo Parse(
      const std::string& formula,
      const std::function<std::shared_ptr<SheetObject>(const std::string&)>& find);
  // The formula as the name's workbook shows it: a deleted sheet is "#REF!", a sheet now in
  // another workbook is "[Book.xls]Sheet!".
  std::string Text(const WorkbookObject* home) const;
  // Whether every sheet the formula refers to is live and at least one is in the set.
  template <typename Predicate>
  bool RefersOnlyTo(Predicate in_set) const;
  const std::vector<std::shared_ptr<SheetObject>>& Sheets() const { return sheets_; }

 private:
  std::vector<std::string> texts_;  // texts_.size() == sheets_.size() + 1
  std::vector<std::shared_ptr<SheetObject>> sheets_;
};

// The sheet name as a formula writes it before "!", quoted where Excel quotes it.
std::string QuotedSheetName(const std::string& name);
// The sheet name of a quoted one ("'My Sheet'" gives "My Sheet"); other texts as they are.
std::string UnquotedSheetName(const std::string& text);

// A defined name, of the workbook or of one sheet (scope), visible or hidden.
class NameObject : public SimObjectOf<NameObject> {
 public:
  NameObject(std::shared_ptr<Instruments> instruments, std::weak_ptr<WorkbookObject> workbook,
             std::string name, RefersTo refers_to, std::shared_ptr<SheetObject> scope = nullptr,
             bool visible = true);
  static const MemberTable<NameObject>& Members();

  // The name without its sheet ("Rate").
  const std::string& name() const { return name_; }
  // The name as Excel's Name.Name gives it: "Data!Rate" for a sheet-level name.
  std::string FullName() const;
  // The key of the workbook's name table: the name, then its sheet.
  std::string Key() const;
  // The sheet a sheet-level name belongs to; nullptr for a workbook-level name.
  const std::shared_ptr<SheetObject>& scope() const { return scope_; }
  bool visible() const { return visible_; }
  std::string Formula() const;
  const RefersTo& refers_to() const { return refers_to_; }
  void MoveTo(std::weak_ptr<WorkbookObject> workbook) { workbook_ = std::move(workbook); }
  void Detach() { deleted_ = true; }

 protected:
  std::string ClassName() const override { return "Name"; }
  bool Alive() const override;

 private:
  std::weak_ptr<WorkbookObject> workbook_;
  std::string name_;
  RefersTo refers_to_;
  std::shared_ptr<SheetObject> scope_;
  bool visible_ = true;
  bool deleted_ = false;
};

// A workbook's names, kept in Excel's order (alphabetical, ignoring case; a workbook-level
// name before the sheet-level names of the same name).
class NameTable {
 public:
  using Map = std::map<std::string, std::shared_ptr<NameObject>, CaseInsensitiveLess>;
  Map& map() { return names_; }
  const Map& map() const { return names_; }
  // The key of a name of that sheet ("" for the workbook).
  static std::string KeyOf(const std::string& name, const std::string& sheet);
  // The key of a name given as Excel writes it: "Rate", "Data!Rate" or "'My Sheet'!Rate".
  static std::string KeyOfFullName(const std::string& full_name);

 private:
  Map names_;
};

class NamesObject : public SimCollectionOf<NamesObject> {
 public:
  using NameList = std::vector<std::shared_ptr<NameObject>>;
  NamesObject(std::shared_ptr<Instruments> instruments, std::shared_ptr<WorkbookObject> workbook);
  static const MemberTable<NamesObject>& Members();
  NameList List() const;

 protected:
  std::string ClassName() const override { return "Names"; }
  bool Alive() const override;

 private:
  std::shared_ptr<WorkbookObject> workbook_;
};

template <typename Predicate>
bool RefersTo::RefersOnlyTo(Predicate in_set) const {
  bool any = false;
  for (const auto& sheet : sheets_) {
    if (!in_set(sheet.get())) return false;
    any = true;
  }
  return any;
}

}  // namespace corvane::sim
