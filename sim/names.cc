#include "sim/names.h"

#include <iterator>
#include <utility>

#include "sim/args.h"
#include "sim/cell_address.h"
#include "sim/excel_errors.h"
#include "sim/sheet.h"
#include "sim/workbook.h"

namespace corvane::sim {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Where the sheet reference that ends just before formula[bang] ('!') begins, and its name;
// npos when the text there is no plain sheet reference.
std::size_t ReferenceStart(const std::string& formula, std::size_t bang, std::string& name) {
  if (bang == 0) return std::string::npos;
  if (formula[bang - 1] == '\'') {
    std::size_t i = bang - 1;  // the closing quote
    std::string reversed;
    while (i-- > 0) {
      if (formula[i] != '\'') {
        reversed += formula[i];
        continue;
      }
      if (i > 0 && formula[i - 1] == '\'') {  // an escaped quote inside the name
        reversed += '\'';
        --i;
        continue;
      }
      name.assign(reversed.rbegin(), reversed.rend());
      if (name.find('[') != std::string::npos) return std::string::npos;  // another workbook
      return i;
    }
    return std::string::npos;
  }
  std::size_t start = bang;
  while (start > 0 && IsNameChar(formula[start - 1])) --start;
  if (start == bang) return std::string::npos;
  if (start > 0 && (formula[start - 1] == '#' || formula[start - 1] == ']'))
    return std::string::npos;  // #REF! or [Book.xls]Sheet!
  name = formula.substr(start, bang - start);
  return start;
}

}  // namespace

std::string QuotedSheetName(const std::string& name) {
  bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
               !ParseRangeAddress(name, kMaxRows, kMaxColumns);
  for (char c : name) plain = plain && IsNameChar(c);
  if (plain) return name;
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

RefersTo RefersTo::Parse(
    const std::string& formula,
    const std::function<std::shared_ptr<SheetObject>(const std::string&)>& find) {
  RefersTo parsed;
  parsed.texts_.emplace_back();
  std::size_t copied = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    char c = formula[i];
    if (c == '"') in_string = !in_string;
    if (in_string || c != '!') continue;
    std::string name;
    std::size_t start = ReferenceStart(formula, i, name);
    if (start == std::string::npos || start < copied) continue;
    auto sheet = find(name);
    if (sheet == nullptr) continue;
    parsed.texts_.back() += formula.substr(copied, start - copied);
    parsed.sheets_.push_back(std::move(sheet));
    parsed.texts_.emplace_back();
    copied = i + 1;
  }
  parsed.texts_.back() += formula.substr(copied);
  return parsed;
}

std::string RefersTo::Text(const WorkbookObject* home) const {
  std::string text = texts_[0];
  for (std::size_t i = 0; i < sheets_.size(); ++i) {
    const auto& sheet = sheets_[i];
    auto workbook = sheet->workbook();
    if (sheet->deleted() || workbook == nullptr) {
      text += "#REF";
    } else if (workbook.get() != home) {
      std::string qualified = "[" + workbook->name() + "]" + sheet->name();
      std::string quoted = QuotedSheetName(sheet->name());
      text += quoted[0] == '\'' ? "'[" + workbook->name() + "]" + quoted.substr(1) : qualified;
    } else {
      text += QuotedSheetName(sheet->name());
    }
    text += '!';
    text += texts_[i + 1];
  }
  return text;
}

NameObject::NameObject(std::shared_ptr<Instruments> instruments,
                       std::weak_ptr<WorkbookObject> workbook, std::string name, RefersTo refers_to,
                       std::shared_ptr<SheetObject> scope, bool visible)
    : SimObjectOf(std::move(instruments)),
      workbook_(std::move(workbook)),
      name_(std::move(name)),
      refers_to_(std::move(refers_to)),
      scope_(std::move(scope)),
      visible_(visible) {}

std::string NameObject::FullName() const {
  return scope_ ? QuotedSheetName(scope_->name()) + "!" + name_ : name_;
}

std::string NameObject::Key() const {
  return NameTable::KeyOf(name_, scope_ ? scope_->name() : "");
}

std::string NameTable::KeyOf(const std::string& name, const std::string& sheet) {
  return sheet.empty() ? name : name + '\n' + sheet;
}

std::string NameTable::KeyOfFullName(const std::string& full_name) {
  const std::size_t bang = full_name.rfind('!');
  if (bang == std::string::npos) return full_name;
  return KeyOf(full_name.substr(bang + 1), UnquotedSheetName(full_name.substr(0, bang)));
}

std::string UnquotedSheetName(const std::string& text) {
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'') return text;
  std::string unquoted;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    unquoted += text[i];
    if (text[i] == '\'' && text[i + 1] == '\'') ++i;
  }
  return unquoted;
}

bool NameObject::Alive() const {
  auto workbook = workbook_.lock();
  return !deleted_ && workbook && !workbook->closed();
}

std::string NameObject::Formula() const {
  return refers_to_.Text(workbook_.lock().get());
}

const MemberTable<NameObject>& NameObject::Members() {
  using Self = NameObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property(
        "Name", [](Self& self, const Args&) -> host::Variant { return self.FullName(); },
        [](Self& self, const Args&, const host::Variant& value) {
          // A new name keeps the scope; it is given without the sheet.
          std::string new_name = PutValue(value).Text(0);
          auto workbook = self.workbook_.lock();
          auto& names = workbook->names().map();
          const std::string old_key = self.Key();
          const std::string new_key =
              NameTable::KeyOf(new_name, self.scope_ ? self.scope_->name() : "");
          auto existing = names.find(new_key);
          if (new_name.empty() || new_name.find('!') != std::string::npos ||
              (existing != names.end() && existing->second.get() != &self))
            ThrowExcelError("The name that you entered is not valid.");
          auto keep = names.at(old_key);
          names.erase(old_key);
          self.name_ = new_name;
          names.emplace(new_key, keep);
        });
    t.Property("RefersTo", [](Self& self, const Args&) -> host::Variant { return self.Formula(); });
    t.Property("Value", [](Self& self, const Args&) -> host::Variant { return self.Formula(); });
    t.Flag("Visible", &Self::visible_);
    t.Property("Parent", [](Self& self, const Args&) -> host::Variant {
      if (self.scope_) return ObjectValue(self.scope_);
      return ObjectValue(self.workbook_.lock());
    });
    t.Method("Delete", [](Self& self, const Args&) -> host::Variant {
      if (auto workbook = self.workbook_.lock()) workbook->DeleteName(self);
      return {};
    });
    return t;
  }();
  return table;
}

NamesObject::NamesObject(std::shared_ptr<Instruments> instruments,
                         std::shared_ptr<WorkbookObject> workbook)
    : SimCollectionOf(std::move(instruments)), workbook_(std::move(workbook)) {}

bool NamesObject::Alive() const {
  return !workbook_->closed();
}

NamesObject::NameList NamesObject::List() const {
  NameList names;
  names.reserve(workbook_->names().map().size());
  for (const auto& [name, object] : workbook_->names().map()) names.push_back(object);
  return names;
}

const MemberTable<NamesObject>& NamesObject::Members() {
  using Self = NamesObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCount(t);
    // Item(Index, IndexLocal, RefersTo): by position (alphabetical order) or by name.
    t.Property(
        "Item",
        [](Self& self, const Args& args) -> host::Variant {
          const host::AutomationError not_held(host::kErrApplicationDefined,
                                               "Application-defined or object-defined error");
          auto& names = self.workbook_->names().map();
          const host::Variant& key = args.Has(0) ? args.At(0) : args.At(1);
          if (key.Type() == host::VarType::kText) {
            auto it = names.find(NameTable::KeyOfFullName(key.ToText()));
            if (it == names.end()) throw not_held;
            return ObjectValue(it->second);
          }
          return ItemAt(self.List(), key.ToLong(), not_held);
        },
        nullptr, 0, 3);
    // Add(Name, RefersTo, Visible, ...): "Data!Rate" makes a name of the sheet Data.
    t.Method(
        "Add",
        [](Self& self, const Args& args) -> host::Variant {
          std::string name = args.Text(0);
          std::string refers_to = args.Text(1);
          const bool visible = args.Has(2) ? args.Bool(2) : true;
          std::shared_ptr<SheetObject> scope;
          if (const std::size_t bang = name.rfind('!'); bang != std::string::npos) {
            scope = self.workbook_->FindSheet(UnquotedSheetName(name.substr(0, bang)));
            if (scope == nullptr) ThrowExcelError("The name that you entered is not valid.");
            name = name.substr(bang + 1);
          }
          if (name.empty() || refers_to.empty() || refers_to[0] != '=')
            ThrowExcelError("The name that you entered is not valid.");
          return ObjectValue(self.workbook_->AddName(name, refers_to, scope, visible));
        },
        2, 11);
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
