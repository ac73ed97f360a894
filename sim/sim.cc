#include "sim/sim.h"

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "sim/application.h"
#include "sim/vbe_window.h"
#include "sim/workbook.h"
#include "sim/workbook_windows.h"

namespace corvane::sim {
namespace {

[[noreturn]] void ThrowNoWorkbook(const std::string& name) {
  throw host::vb::SubscriptOutOfRange("no open workbook is named " + name);
}

}  // namespace

Excel::Excel(CommandBarsSnapshot bars)
    : instruments_(std::make_shared<Instruments>()),
      application_(std::make_shared<ApplicationObject>(instruments_, std::move(bars))) {}

Excel::~Excel() {
  // Closing every workbook ends the objects' links to one another; a client still holding one
  // of them finds it disconnected.
  auto workbooks = application_->Workbooks();
  for (const auto& workbook : workbooks) workbook->CloseNow();
}

host::Object Excel::Application() const {
  return application_;
}

host::Object Excel::OpenWorkbook(const std::string& host_file_name) {
  return application_->OpenFile(host_file_name);
}

host::Object Excel::NewWorkbook(WorkbookModel model) {
  return application_->AddWorkbook(std::move(model));
}

host::Object Excel::NewWorkbookFromJson(const std::string& json) {
  try {
    return NewWorkbook(ParseWorkbookJson(json));
  } catch (const WorkbookFormatError& error) {
    throw host::AutomationError(host::kErrApplicationDefined,
                                std::string("The workbook text is not valid: ") + error.what());
  }
}

host::Object Excel::Workbook(const std::string& workbook_name) const {
  return application_->FindWorkbook(workbook_name);
}

std::vector<std::string> Excel::OpenWorkbookNames() const {
  std::vector<std::string> names;
  for (const auto& workbook : application_->Workbooks()) names.push_back(workbook->name());
  return names;
}

WorkbookModel Excel::WorkbookContent(const std::string& workbook_name) const {
  auto workbook = application_->FindWorkbook(workbook_name);
  if (workbook == nullptr) ThrowNoWorkbook(workbook_name);
  return workbook->Snapshot();
}

void Excel::SetWorkbookWindowVisible(const std::string& workbook_name, bool visible) {
  auto workbook = application_->FindWorkbook(workbook_name);
  if (workbook == nullptr) ThrowNoWorkbook(workbook_name);
  workbook->window()->set_visible(visible);
}

void Excel::SetProtectStructure(const std::string& workbook_name, bool on) {
  auto workbook = application_->FindWorkbook(workbook_name);
  if (workbook == nullptr) ThrowNoWorkbook(workbook_name);
  workbook->set_protect_structure(on);
}

std::vector<host::Variant> Excel::StatusBarHistory() const {
  return application_->StatusBarHistory();
}

void Excel::ClearStatusBarHistory() {
  application_->ClearStatusBarHistory();
}

void Excel::SetVersion(const std::string& version) {
  application_->SetVersion(version);
}

void Excel::SetLanguage(ExcelLanguage language) {
  application_->SetLanguage(language);
}

void Excel::SetVbaProjectAccessTrusted(bool trusted) {
  application_->SetVbaProjectAccessTrusted(trusted);
}

void Excel::SetRefusesGroupMoveWithTables(bool refuses) {
  application_->SetRefusesGroupMoveWithTables(refuses);
}

void Excel::SetPrinterInstalled(bool installed) {
  application_->SetPrinterInstalled(installed);
}

void Excel::AddWebFolder(const std::string& local_folder, const std::string& web_prefix) {
  application_->AddWebFolder(local_folder, web_prefix);
}

void Excel::SetHwnd(int32_t hwnd) {
  application_->SetHwnd(hwnd);
}

std::vector<int32_t> Excel::ShownDialogs() const {
  return application_->ShownDialogs();
}

void Excel::SetDialogResult(host::Variant result) {
  application_->SetDialogResult(std::move(result));
}

bool Excel::VbeMainWindowVisible() const {
  return application_->Vbe()->main_window()->visible();
}

std::vector<std::string> Excel::AlertsShown() const {
  return application_->Alerts();
}

int32_t Excel::RangeShowCount() const {
  return application_->RangeShowCount();
}

Instruments& Excel::instruments() {
  return *instruments_;
}

CommandBarsSnapshot Excel::CommandBars() const {
  return application_->Bars()->All();
}

CommandBarsSnapshot Excel::PersistentCommandBars() const {
  return application_->Bars()->Persistent();
}

bool Excel::RemoveCommandBar(const std::string& bar_name) {
  return application_->Bars()->Remove(bar_name);
}

host::Object Excel::FindControl(const std::string& bar_name, const std::string& tag) const {
  auto bar = application_->Bars()->Find(bar_name);
  return bar ? bar->FindByTag(tag) : nullptr;
}

bool Excel::ClickControl(const std::string& bar_name, const std::string& tag) {
  auto bar = application_->Bars()->Find(bar_name);
  auto control = bar ? bar->FindByTag(tag) : nullptr;
  if (control == nullptr)
    throw host::AutomationError(host::kErrInvalidProcedureCall,
                                "No control tagged " + tag + " on the " + bar_name + " bar");
  return control->Click();
}

}  // namespace corvane::sim
