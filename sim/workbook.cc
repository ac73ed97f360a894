#include "sim/workbook.h"

#include <algorithm>

#include "sim/application.h"
#include "sim/excel_errors.h"
#include "sim/sheet.h"
#include "sim/sheet_rules.h"
#include "sim/sheets.h"
#include "sim/vba_project.h"
#include "sim/workbook_windows.h"

namespace corvane::sim {
namespace {

constexpr std::pair<SheetKind, const char*> kNamePrefixes[] = {{SheetKind::kWorksheet, "Sheet"},
                                                               {SheetKind::kChart, "Chart"},
                                                               {SheetKind::kModule, "Module"},
                                                               {SheetKind::kMacroSheet, "Macro"},
                                                               {SheetKind::kDialogSheet, "Dialog"}};

const char* PrefixOf(SheetKind kind) {
  for (const auto& [k, prefix] : kNamePrefixes)
    if (k == kind) return prefix;
  return "Sheet";
}

}  // namespace

std::pair<std::string, std::string> SplitHostFileName(const std::string& host_file_name) {
  std::size_t separator = host_file_name.find_last_of("\\/");
  if (separator == std::string::npos) return {"", host_file_name};
  return {host_file_name.substr(0, separator), host_file_name.substr(separator + 1)};
}

WorkbookObject::WorkbookObject(std::shared_ptr<Instruments> instruments,
                               std::weak_ptr<ApplicationObject> app, std::string name,
                               std::string full_name)
    : SimObjectOf(std::move(instruments)),
      app_(std::move(app)),
      name_(std::move(name)),
      full_name_(std::move(full_name)) {
  if (!full_name_.empty()) {
    path_ = SplitHostFileName(full_name_).first;
    limits_ = LimitsForFileName(full_name_);
  }
}

void WorkbookObject::Load(WorkbookModel model) {
  std::vector<SheetModel> sheets = std::move(model.sheets);
  std::vector<NameModel> names = std::move(model.names);
  std::vector<ModuleModel> modules = std::move(model.modules);
  header_ = std::move(model);
  auto self = Self<WorkbookObject>();
  window_ = std::make_shared<WindowObject>(instruments(), self);
  project_ = std::make_shared<VBProjectObject>(instruments(), self);
  project_->set_protection(header_.protection);
  workbook_module_ = project_->Add(
      ModuleModel{header_.workbook_code_name, kDocumentModule, header_.workbook_code, 0});

  // Sheets without a code name get the next "SheetN" after every code name the file gives.
  int next_code_number = 0;
  for (const SheetModel& sheet : sheets)
    next_code_number = std::max(next_code_number, NumberAfterPrefix(sheet.code_name, "Sheet"));
  for (SheetModel& sheet_model : sheets) {
    std::string code = std::move(sheet_model.code);
    auto sheet = std::make_shared<SheetObject>(instruments(), self, std::move(sheet_model));
    if (sheet->HasDocumentModule()) {
      std::string code_name = sheet->model().code_name;
      if (code_name.empty()) code_name = "Sheet" + std::to_string(++next_code_number);
      sheet->SetDocumentModule(
          project_->Add(ModuleModel{code_name, kDocumentModule, std::move(code), 0}));
    } else {
      sheet->model().code = std::move(code);
    }
    InsertSheet(sheet, sheets_.size());
  }
  for (ModuleModel& module : modules) project_->Add(std::move(module));
  for (const NameModel& name : names)
    AddName(name.name, name.refers_to, name.sheet.empty() ? nullptr : FindSheet(name.sheet),
            name.visible);
  for (const auto& sheet : sheets_)
    if (sheet->model().visible == Visibility::kVisible) {
      active_sheet_ = sheet;
      break;
    }
}

WorkbookModel WorkbookObject::Header() const {
  WorkbookModel header = header_;
  header.protection = project_->protection();
  header.workbook_code_name = workbook_module_->name();
  header.workbook_code = workbook_module_->module().code;
  header.modules = project_->Modules();
  for (const auto& [key, name] : names_.map())
    header.names.push_back({name->name(), name->Formula(),
                            name->scope() ? name->scope()->name() : std::string(),
                            name->visible()});
  return header;
}

WorkbookModel WorkbookObject::Snapshot() const {
  WorkbookModel model = Header();
  for (const auto& sheet : sheets_) {
    SheetModel copy = sheet->model();
    if (const auto& module = sheet->document_module()) {
      copy.code_name = module->name();
      copy.code = module->module().code;
    }
    model.sheets.push_back(std::move(copy));
  }
  return model;
}

std::shared_ptr<SheetObject> WorkbookObject::FindSheet(std::string_view name) const {
  auto it = sheet_index_.find(name);
  return it == sheet_index_.end()
             ? nullptr
             : std::static_pointer_cast<SheetObject>(it->second->shared_from_this());
}

std::size_t WorkbookObject::IndexOf(const SheetObject& sheet) const {
  auto it = std::find_if(sheets_.begin(), sheets_.end(),
                         [&](const auto& s) { return s.get() == &sheet; });
  return static_cast<std::size_t>(it - sheets_.begin());
}

std::shared_ptr<SheetObject> WorkbookObject::ActiveSheet() const {
  auto sheet = active_sheet_.lock();
  return sheet && !sheet->deleted() && sheet->workbook().get() == this ? sheet : nullptr;
}

void WorkbookObject::ActivateSheet(const std::shared_ptr<SheetObject>& sheet) {
  active_sheet_ = sheet;
}

void WorkbookObject::CountSheetNumber(const std::string& name, int delta) {
  for (const auto& [kind, prefix] : kNamePrefixes) {
    int number = NumberAfterPrefix(name, prefix);
    if (number == 0) continue;
    auto& counts = sheet_numbers_[prefix];
    if ((counts[number] += delta) <= 0) counts.erase(number);
  }
}

std::string WorkbookObject::NextSheetName(SheetKind kind) const {
  const char* prefix = PrefixOf(kind);
  auto it = sheet_numbers_.find(prefix);
  int next =
      (it == sheet_numbers_.end() || it->second.empty()) ? 1 : it->second.rbegin()->first + 1;
  return prefix + std::to_string(next);
}

std::string WorkbookObject::FreeSheetName(const std::string& wanted) const {
  if (FindSheet(wanted) == nullptr) return wanted;
  for (int copy = 2;; ++copy) {
    std::string suffix = " (" + std::to_string(copy) + ")";
    std::string candidate =
        std::string(Utf16Prefix(wanted, kMaxSheetNameUnits - suffix.size())) + suffix;
    if (FindSheet(candidate) == nullptr) return candidate;
  }
}

void WorkbookObject::InsertSheet(std::shared_ptr<SheetObject> sheet, std::size_t position) {
  position = std::min(position, sheets_.size());
  sheet_index_.emplace(sheet->name(), sheet.get());
  CountSheetNumber(sheet->name(), 1);
  if (sheet->model().visible == Visibility::kVisible) ++visible_sheets_;
  sheets_.insert(sheets_.begin() + static_cast<std::ptrdiff_t>(position), std::move(sheet));
}

void WorkbookObject::RemoveSheet(const SheetObject& sheet) {
  ReplaceActiveSheet(sheet);
  sheet_index_.erase(sheet.name());
  CountSheetNumber(sheet.name(), -1);
  if (sheet.model().visible == Visibility::kVisible) --visible_sheets_;
  sheets_.erase(sheets_.begin() + static_cast<std::ptrdiff_t>(IndexOf(sheet)));
}

void WorkbookObject::ReplaceActiveSheet(const SheetObject& leaving) {
  if (active_sheet_.lock().get() != &leaving) return;
  std::size_t index = IndexOf(leaving);
  for (std::size_t i = index + 1; i < sheets_.size(); ++i)
    if (sheets_[i]->model().visible == Visibility::kVisible) return ActivateSheet(sheets_[i]);
  for (std::size_t i = index; i-- > 0;)
    if (sheets_[i]->model().visible == Visibility::kVisible) return ActivateSheet(sheets_[i]);
  active_sheet_.reset();
}

std::shared_ptr<SheetObject> WorkbookObject::AddSheet(SheetKind kind, std::size_t position) {
  if (header_.protect_structure) ThrowExcelError("Add method of Sheets class failed");
  SheetModel model;
  model.name = NextSheetName(kind);
  model.kind = kind;
  auto sheet =
      std::make_shared<SheetObject>(instruments(), Self<WorkbookObject>(), std::move(model));
  if (sheet->HasDocumentModule())
    sheet->SetDocumentModule(project_->Add(ModuleModel{"", kDocumentModule, "", 0}));
  InsertSheet(sheet, position);
  ActivateSheet(sheet);
  return sheet;
}

void WorkbookObject::RenameSheet(SheetObject& sheet, const std::string& new_name) {
  if (!IsValidSheetName(new_name))
    ThrowExcelError(
        "You typed an invalid name for a sheet or chart. Make sure that: The name that you type "
        "does not exceed 31 characters. The name does not contain any of the following "
        "characters: \\ / ? * [ or ] You did not leave the name blank.");
  auto existing = FindSheet(new_name);
  if (existing != nullptr && existing.get() != &sheet)
    ThrowExcelError(
        "Cannot rename a sheet to the same name as another sheet, a referenced object library "
        "or a workbook referenced by Visual Basic.");
  if (header_.protect_structure)
    ThrowExcelError("Unable to set the Name property of the " + sheet.TypeName() + " class");
  sheet_index_.erase(sheet.name());
  CountSheetNumber(sheet.name(), -1);
  std::vector<std::shared_ptr<NameObject>> local = TakeLocalNames(sheet);
  sheet.model().name = new_name;
  for (auto& name : local) names_.map().emplace(name->Key(), std::move(name));
  sheet_index_.emplace(new_name, &sheet);
  CountSheetNumber(new_name, 1);
}

std::vector<std::shared_ptr<NameObject>> WorkbookObject::TakeLocalNames(const SheetObject& sheet) {
  std::vector<std::shared_ptr<NameObject>> taken;
  for (auto it = names_.map().begin(); it != names_.map().end();) {
    if (it->second->scope().get() == &sheet) {
      taken.push_back(it->second);
      it = names_.map().erase(it);
    } else {
      ++it;
    }
  }
  return taken;
}

void WorkbookObject::SetVisibility(SheetObject& sheet, Visibility visible) {
  Visibility& current = sheet.model().visible;
  if (current == visible) return;
  const bool hiding = current == Visibility::kVisible;
  if (header_.protect_structure || (hiding && visible_sheets_ <= 1))
    ThrowExcelError("Unable to set the Visible property of the " + sheet.TypeName() + " class");
  if (hiding) {
    ReplaceActiveSheet(sheet);
    --visible_sheets_;
  } else if (visible == Visibility::kVisible) {
    ++visible_sheets_;
  }
  current = visible;
}

void WorkbookObject::DeleteSheet(SheetObject& sheet) {
  const bool last_visible = sheet.model().visible == Visibility::kVisible && visible_sheets_ <= 1;
  if (header_.protect_structure || last_visible)
    ThrowExcelError("Delete method of " + sheet.TypeName() + " class failed");
  if (auto app = app_.lock(); app && (!sheet.model().cells.Empty() || !sheet.HasCells()))
    app->Alert(
        "Data may exist in the sheet(s) selected for deletion. To permanently delete the data, "
        "press Delete.");
  if (const auto& module = sheet.document_module()) project_->Remove(module);
  // The sheet's own names go with it.
  for (const auto& name : TakeLocalNames(sheet)) name->Detach();
  auto keep_alive = std::static_pointer_cast<SheetObject>(sheet.shared_from_this());
  RemoveSheet(sheet);
  sheet.MarkDeleted();
}

std::shared_ptr<NameObject> WorkbookObject::AddName(const std::string& name,
                                                    const std::string& refers_to,
                                                    std::shared_ptr<SheetObject> scope,
                                                    bool visible) {
  auto parsed = RefersTo::Parse(
      refers_to, [this](const std::string& sheet_name) { return FindSheet(sheet_name); });
  auto object = std::make_shared<NameObject>(instruments(), Self<WorkbookObject>(), name,
                                             std::move(parsed), std::move(scope), visible);
  // Hinted at the end: a file lists its names in the table's order, so that loading n names
  // costs n, not n log n.
  names_.map().insert_or_assign(names_.map().end(), object->Key(), object);
  return object;
}

void WorkbookObject::DeleteName(const NameObject& name) {
  // The first name looked at first: a For Each over the names deletes them in the table's
  // order, so that deleting n names costs n, not n log n.
  auto& names = names_.map();
  auto it = !names.empty() && names.begin()->second.get() == &name ? names.begin()
                                                                   : names.find(name.Key());
  if (it != names.end() && it->second.get() == &name) {
    it->second->Detach();
    names.erase(it);
  }
}

void WorkbookObject::CloseNow() {
  if (closed_) return;
  auto keep_alive = Self<WorkbookObject>();
  closed_ = true;
  for (const auto& sheet : sheets_) sheet->MarkDeleted();
  sheets_.clear();
  sheet_index_.clear();
  for (auto& [key, name] : names_.map()) name->Detach();
  names_.map().clear();
  if (auto app = app_.lock()) app->Forget(this);
}

const MemberTable<WorkbookObject>& WorkbookObject::Members() {
  using Self = WorkbookObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("Name", [](Self& self, const Args&) -> host::Variant { return self.name_; });
    t.Property("FullName", [](Self& self, const Args&) -> host::Variant {
      if (self.full_name_.empty()) return self.name_;
      const auto app = self.app();
      return app ? app->ReportedName(self.full_name_) : self.full_name_;
    });
    t.Property("Path", [](Self& self, const Args&) -> host::Variant {
      const auto app = self.app();
      return app && !self.path_.empty() ? app->ReportedName(self.path_) : self.path_;
    });
    t.Property("ReadOnly",
               [](Self& self, const Args&) -> host::Variant { return self.read_only_; });
    t.Property("HasPassword", [](Self& self, const Args&) -> host::Variant {
      return !self.header_.open_password.empty();
    });
    t.Property("WriteReserved", [](Self& self, const Args&) -> host::Variant {
      return !self.header_.write_password.empty();
    });
    t.Property("ProtectStructure", [](Self& self, const Args&) -> host::Variant {
      return self.header_.protect_structure;
    });
    t.Property("CreateBackup",
               [](Self& self, const Args&) -> host::Variant { return self.header_.create_backup; });
    t.Collection("Worksheets", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<SheetsObject>(self.instruments(), self.Self<Self>(),
                                                        SheetsObject::Filter::kWorksheets));
    });
    t.Collection("Sheets", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<SheetsObject>(self.instruments(), self.Self<Self>(),
                                                        SheetsObject::Filter::kAll));
    });
    t.Collection("Names", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<NamesObject>(self.instruments(), self.Self<Self>()));
    });
    t.Collection("Windows", [](Self& self, const Args&) -> host::Variant {
      auto app = self.app();
      return ObjectValue(
          std::make_shared<WindowsObject>(self.instruments(), app, self.Self<Self>()));
    });
    t.Property("VBProject", [](Self& self, const Args&) -> host::Variant {
      if (auto app = self.app()) app->RequireVbaProjectAccess();
      return ObjectValue(self.project_);
    });
    t.Property("ActiveSheet", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.ActiveSheet());
    });
    t.Method("Activate", [](Self& self, const Args&) -> host::Variant {
      if (auto app = self.app()) app->Activate(self.Self<Self>());
      return {};
    });
    t.Method(
        "Close",
        [](Self& self, const Args& args) -> host::Variant {
          self.Close(args);
          return {};
        },
        0, 3);
    t.Method(
        "SaveAs",
        [](Self& self, const Args& args) -> host::Variant {
          self.SaveAs(args);
          return {};
        },
        1, 12);
    t.Method("Save", [](Self& self, const Args&) -> host::Variant {
      self.Save();
      return {};
    });
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
