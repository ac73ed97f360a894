#include "sim/application.h"

#include <algorithm>

#include "host/ascii.h"
#include "platform/native_path.h"
#include "platform/synced_folders.h"
#include "sim/dialogs.h"
#include "sim/excel_errors.h"
#include "sim/sheet.h"
#include "sim/sheets.h"
#include "sim/vbe_window.h"
#include "sim/workbook.h"
#include "sim/workbook_windows.h"

namespace corvane::sim {
namespace {

int32_t PutLong(const host::Variant& value) {
  return PutValue(value).Long(0);
}

}  // namespace

ApplicationObject::ApplicationObject(std::shared_ptr<Instruments> instruments,
                                     CommandBarsSnapshot bars)
    : SimObjectOf(std::move(instruments)) {
  vbe_ = std::make_shared<VBEObject>(this->instruments());
  command_bars_ = std::make_shared<CommandBarsObject>(this->instruments(), bars);
}

std::shared_ptr<WorkbookObject> ApplicationObject::ActiveWorkbook() const {
  for (const auto& weak : z_order_) {
    auto workbook = weak.lock();
    if (workbook && !workbook->closed() && workbook->window()->visible()) return workbook;
  }
  return nullptr;
}

std::shared_ptr<WorkbookObject> ApplicationObject::RequireActiveWorkbook(const char* member) const {
  auto workbook = ActiveWorkbook();
  if (workbook == nullptr)
    ThrowExcelError(std::string("Method '") + member + "' of object '_Application' failed");
  return workbook;
}

void ApplicationObject::Activate(const std::shared_ptr<WorkbookObject>& workbook) {
  z_order_.remove_if([&](const std::weak_ptr<WorkbookObject>& w) {
    auto locked = w.lock();
    return locked == nullptr || locked == workbook;
  });
  z_order_.push_front(workbook);
}

std::vector<std::shared_ptr<WorkbookObject>> ApplicationObject::ZOrder() const {
  std::vector<std::shared_ptr<WorkbookObject>> order;
  for (const auto& weak : z_order_)
    if (auto workbook = weak.lock(); workbook && !workbook->closed()) order.push_back(workbook);
  return order;
}

std::shared_ptr<WorkbookObject> ApplicationObject::FindWorkbook(std::string_view name) const {
  for (const auto& workbook : workbooks_)
    if (host::SameTextIgnoringCase(workbook->name(), name)) return workbook;
  return nullptr;
}

std::shared_ptr<WorkbookObject> ApplicationObject::OpenFile(const std::string& host_file_name,
                                                            bool read_only) {
  if (platform::IsWebAddress(host_file_name))
    ThrowExcelError("Microsoft Excel cannot access the file '" + host_file_name +
                    "'. This Excel reaches no web server.");
  auto [folder, name] = SplitHostFileName(host_file_name);
  if (auto open = FindWorkbook(name))
    ThrowExcelError("A document with the name '" + open->name() +
                    "' is already open. You cannot open two documents with the same name, even "
                    "if the documents are in different folders.");
  WorkbookModel model = ReadWorkbookFile(host_file_name);
  auto workbook = std::make_shared<WorkbookObject>(instruments(), Self<ApplicationObject>(), name,
                                                   host_file_name);
  workbook->Load(std::move(model));
  workbook->set_read_only(read_only || IsReadOnlyFile(host_file_name));
  workbooks_.push_back(workbook);
  Activate(workbook);
  return workbook;
}

std::shared_ptr<WorkbookObject> ApplicationObject::AddWorkbook(WorkbookModel model) {
  std::string name;
  do {
    name = "Book" + std::to_string(++new_book_counter_);
  } while (FindWorkbook(name) != nullptr);
  if (model.sheets.empty()) {
    SheetModel sheet;
    sheet.name = "Sheet1";
    model.sheets.push_back(std::move(sheet));
  }
  auto workbook =
      std::make_shared<WorkbookObject>(instruments(), Self<ApplicationObject>(), name, "");
  workbook->Load(std::move(model));
  workbooks_.push_back(workbook);
  Activate(workbook);
  return workbook;
}

void ApplicationObject::Forget(const WorkbookObject* workbook) {
  std::erase_if(workbooks_, [&](const auto& w) { return w.get() == workbook; });
  z_order_.remove_if([&](const std::weak_ptr<WorkbookObject>& w) {
    auto locked = w.lock();
    return locked == nullptr || locked.get() == workbook;
  });
}

void ApplicationObject::ThrowExcelText(ExcelText text) const {
  ThrowExcelError(Wording(text, language_));
}

std::string ApplicationObject::ReportedName(const std::string& host_name) const {
  const std::string native = platform::NativePath(host_name);
  for (const WebFolder& folder : web_folders_) {
    std::string local = platform::NativePath(folder.local_folder);
    while (local.size() > 1 && (local.back() == '/' || local.back() == '\\')) local.pop_back();
    if (native != local && native.rfind(local + "/", 0) != 0) continue;
    std::string rest = native.substr(local.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::string prefix = folder.web_prefix;
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return prefix + rest;
  }
  return host_name;
}

void ApplicationObject::RequireVbaProjectAccess() const {
  if (!vba_project_access_trusted_) ThrowExcelText(ExcelText::kVbaProjectNotTrusted);
}

host::Variant ApplicationObject::StatusBarValue() const {
  if (status_released_) return false;
  return status_text_;
}

void ApplicationObject::PutStatusBar(const host::Variant& value) {
  const bool* flag = value.As<bool>();
  if (flag != nullptr && !*flag) {
    status_released_ = true;
    status_text_.clear();
  } else {
    std::string text = flag != nullptr ? "TRUE" : PutValue(value).Text(0);
    status_released_ = false;
    status_text_ = std::move(text);
  }
  status_history_.push_back(value);
}

void ApplicationObject::PutCalculation(int32_t value) {
  if (workbooks_.empty())
    ThrowExcelError("Unable to set the Calculation property of the Application class");
  if (value != host::xlCalculationAutomatic && value != host::xlCalculationManual &&
      value != host::xlCalculationSemiautomatic)
    ThrowExcelError("Unable to set the Calculation property of the Application class");
  calculation_ = value;
}

host::Variant ApplicationObject::Max(const Args& args) const {
  double best = 0;
  bool any = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!args.Has(i)) continue;
    double value = args.Number(i);
    best = any ? std::max(best, value) : value;
    any = true;
  }
  return best;
}

const MemberTable<ApplicationObject>& ApplicationObject::Members() {
  using Self = ApplicationObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    t.Property("ActiveWorkbook", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.ActiveWorkbook());
    });
    t.Property("ActiveSheet", [](Self& self, const Args&) -> host::Variant {
      auto workbook = self.ActiveWorkbook();
      return ObjectValue(workbook ? host::Object(workbook->ActiveSheet()) : nullptr);
    });
    t.Collection("Workbooks", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<WorkbooksObject>(self.instruments(), self.Self<Self>()));
    });
    t.Collection("Windows", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<WindowsObject>(self.instruments(), self.Self<Self>()));
    });
    t.Collection("Worksheets", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<SheetsObject>(self.instruments(),
                                                        self.RequireActiveWorkbook("Worksheets"),
                                                        SheetsObject::Filter::kWorksheets));
    });
    t.Collection("Sheets", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(std::make_shared<SheetsObject>(
          self.instruments(), self.RequireActiveWorkbook("Sheets"), SheetsObject::Filter::kAll));
    });
    t.Collection("Dialogs", [](Self& self, const Args&) -> host::Variant {
      if (self.dialogs_ == nullptr)
        self.dialogs_ = std::make_shared<DialogsObject>(self.instruments(), self.Self<Self>());
      return ObjectValue(self.dialogs_);
    });
    t.Property("VBE", [](Self& self, const Args&) -> host::Variant {
      self.RequireVbaProjectAccess();
      return ObjectValue(self.vbe_);
    });
    t.Collection("CommandBars", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.command_bars_);
    });
    t.Property(
        "Calculation",
        [](Self& self, const Args&) -> host::Variant {
          if (self.workbooks_.empty())
            ThrowExcelError("Method 'Calculation' of object '_Application' failed");
          return self.calculation_;
        },
        [](Self& self, const Args&, const host::Variant& value) {
          self.PutCalculation(PutLong(value));
        });
    t.Flag("ScreenUpdating", &Self::screen_updating_);
    t.Flag("DisplayAlerts", &Self::display_alerts_);
    t.Flag("EnableEvents", &Self::enable_events_);
    t.Property(
        "ReferenceStyle",
        [](Self& self, const Args&) -> host::Variant { return self.reference_style_; },
        [](Self& self, const Args&, const host::Variant& value) {
          int32_t style = PutLong(value);
          if (style != host::xlA1 && style != host::xlR1C1)
            ThrowExcelError("Unable to set the ReferenceStyle property of the Application class");
          self.reference_style_ = style;
        });
    t.Property(
        "StatusBar", [](Self& self, const Args&) -> host::Variant { return self.StatusBarValue(); },
        [](Self& self, const Args&, const host::Variant& value) { self.PutStatusBar(value); });
    t.Method(
        "Max", [](Self& self, const Args& args) { return self.Max(args); }, 1, 30);
    t.Property("Version", [](Self& self, const Args&) -> host::Variant { return self.version_; });
    t.Property("Hwnd", [](Self& self, const Args&) -> host::Variant { return self.hwnd_; });
    t.Property("Name",
               [](Self&, const Args&) -> host::Variant { return std::string("Microsoft Excel"); });
    t.Property(
        "Visible", [](Self&, const Args&) -> host::Variant { return true; },
        [](Self&, const Args&, const host::Variant& value) { PutValue(value).Bool(0); });
    t.Property("Application", [](Self& self, const Args&) -> host::Variant {
      return ObjectValue(self.Self<Self>());
    });
    return t;
  }();
  return table;
}

WorkbooksObject::WorkbooksObject(std::shared_ptr<Instruments> instruments,
                                 std::shared_ptr<ApplicationObject> app)
    : SimCollectionOf(std::move(instruments)), app_(std::move(app)) {}

const MemberTable<WorkbooksObject>& WorkbooksObject::Members() {
  using Self = WorkbooksObject;
  static const MemberTable<Self> table = [] {
    MemberTable<Self> t;
    AddCountAndItem(t, [](Self& self, const std::string& name) -> host::Object {
      return self.app_->FindWorkbook(name);
    });
    // Open(Filename, UpdateLinks, ReadOnly, Format, Password, WriteResPassword,
    // IgnoreReadOnlyRecommended, Origin, Delimiter, Editable, Notify, Converter, AddToMru,
    // Local, CorruptLoad): ReadOnly is kept; the other optional arguments are checked and
    // otherwise left alone.
    t.Method(
        "Open",
        [](Self& self, const Args& args) -> host::Variant {
          std::string file_name = args.Text(0);
          if (args.Has(1)) args.Long(1);
          const bool read_only = args.Has(2) && args.Bool(2);
          if (args.Has(4)) args.Text(4);
          if (args.Has(5)) args.Text(5);
          return ObjectValue(self.app_->OpenFile(file_name, read_only));
        },
        1, 15);
    t.Method(
        "Add",
        [](Self& self, const Args&) -> host::Variant {
          return ObjectValue(self.app_->AddWorkbook(WorkbookModel{}));
        },
        0, 1);
    return t;
  }();
  return table;
}

}  // namespace corvane::sim
