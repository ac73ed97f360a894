#include "host/excel.h"

namespace corvane::host {
namespace {

const Variant kMissing = Variant::Missing();

template <typename T>
T As(const Variant& value) {
  return T(value.ToObject());
}

}  // namespace

bool Window::Visible() const {
  return Get(object_, "Visible").ToBool();
}

int32_t Areas::Count() const {
  return Get(object_, "Count").ToLong();
}
Range Areas::Item(int32_t index) const {
  return As<Range>(Get(object_, "Item", {index}));
}

int32_t Range::Row() const {
  return Get(object_, "Row").ToLong();
}
Range Range::Rows() const {
  return As<Range>(Get(object_, "Rows"));
}
int32_t Range::Count() const {
  return Get(object_, "Count").ToLong();
}
Areas Range::GetAreas() const {
  return As<Areas>(Get(object_, "Areas"));
}
Range Range::Item(int32_t row, int32_t column) const {
  return As<Range>(Get(object_, "Item", {row, column}));
}
Range Range::Item(int32_t index) const {
  return As<Range>(Get(object_, "Item", {index}));
}
Range Range::SpecialCells(int32_t type, Variant value) const {
  return As<Range>(Call(object_, "SpecialCells", {type, value}));
}
Range Range::Find(const std::string& what, const Range& after, int32_t look_in, int32_t look_at,
                  int32_t search_order, int32_t search_direction, bool match_case) const {
  return As<Range>(
      Call(object_, "Find",
           {what, after.object(), look_in, look_at, search_order, search_direction, match_case}));
}
void Range::Clear() const {
  CallForEffect(object_, "Clear");
}
void Range::Delete() const {
  CallForEffect(object_, "Delete", {kMissing});
}
void Range::Show() const {
  CallForEffect(object_, "Show");
}

std::string Graphic::FileName() const {
  return Get(object_, "FileName").ToText();
}

Graphic PageSetup::LeftHeaderPicture() const {
  return As<Graphic>(Get(object_, "LeftHeaderPicture"));
}
Graphic PageSetup::CenterHeaderPicture() const {
  return As<Graphic>(Get(object_, "CenterHeaderPicture"));
}
Graphic PageSetup::RightHeaderPicture() const {
  return As<Graphic>(Get(object_, "RightHeaderPicture"));
}
Graphic PageSetup::LeftFooterPicture() const {
  return As<Graphic>(Get(object_, "LeftFooterPicture"));
}
Graphic PageSetup::CenterFooterPicture() const {
  return As<Graphic>(Get(object_, "CenterFooterPicture"));
}
Graphic PageSetup::RightFooterPicture() const {
  return As<Graphic>(Get(object_, "RightFooterPicture"));
}

std::string Sheet::Name() const {
  return Get(object_, "Name").ToText();
}
void Sheet::SetName(const std::string& name) const {
  Put(object_, "Name", name);
}
void Sheet::SetVisible(bool visible) const {
  Put(object_, "Visible", visible);  // VB passes True (-1), which is xlSheetVisible
}
void Sheet::SetVisibility(int32_t visibility) const {
  Put(object_, "Visible", visibility);
}
void Sheet::MoveBefore(const Sheet& before) const {
  CallForEffect(object_, "Move", {before.object(), kMissing});
}
int32_t Sheet::Visibility() const {
  return Get(object_, "Visible").ToLong();
}
int32_t Sheet::Type() const {
  return Get(object_, "Type").ToLong();
}
std::string Sheet::CodeName() const {
  return Get(object_, "CodeName").ToText();
}
void Sheet::Delete() const {
  CallForEffect(object_, "Delete");
}
PageSetup Sheet::GetPageSetup() const {
  return As<PageSetup>(Get(object_, "PageSetup"));
}

Range Shape::BottomRightCell() const {
  return As<Range>(Get(object_, "BottomRightCell"));
}

Shapes Worksheet::GetShapes() const {
  return As<Shapes>(Get(object_, "Shapes"));
}
Range Worksheet::UsedRange() const {
  return As<Range>(Get(object_, "UsedRange"));
}
Range Worksheet::Cells() const {
  return As<Range>(Get(object_, "Cells"));
}
Range Worksheet::Rows() const {
  return As<Range>(Get(object_, "Rows"));
}
Range Worksheet::GetRange(const Range& first, const Range& last) const {
  return As<Range>(Get(object_, "Range", {first.object(), last.object()}));
}

int32_t Sheets::Count() const {
  return Get(object_, "Count").ToLong();
}
Sheet Sheets::Item(int32_t index) const {
  return As<Sheet>(Get(object_, "Item", {index}));
}
Sheet Sheets::Item(const std::string& name) const {
  return As<Sheet>(Get(object_, "Item", {name}));
}
void Sheets::MoveBefore(const Sheet& before) const {
  CallForEffect(object_, "Move", {before.object(), kMissing});
}

Worksheet Worksheets::Add() const {
  return As<Worksheet>(Call(object_, "Add", {kMissing, kMissing, kMissing, kMissing}));
}

std::string Name::GetName() const {
  return Get(object_, "Name").ToText();
}
std::string Name::RefersTo() const {
  return Get(object_, "RefersTo").ToText();
}
bool Name::Visible() const {
  return Get(object_, "Visible").ToBool();
}
void Name::Delete() const {
  CallForEffect(object_, "Delete");
}

int32_t Names::Count() const {
  return Get(object_, "Count").ToLong();
}
void Names::Add(const std::string& name, const std::string& refers_to, bool visible) const {
  CallForEffect(object_, "Add", {name, refers_to, visible});
}

std::string Workbook::Name() const {
  return Get(object_, "Name").ToText();
}
std::string Workbook::FullName() const {
  return Get(object_, "FullName").ToText();
}
std::string Workbook::Path() const {
  return Get(object_, "Path").ToText();
}
bool Workbook::HasPassword() const {
  return Get(object_, "HasPassword").ToBool();
}
bool Workbook::WriteReserved() const {
  return Get(object_, "WriteReserved").ToBool();
}
bool Workbook::ProtectStructure() const {
  return Get(object_, "ProtectStructure").ToBool();
}
bool Workbook::ReadOnly() const {
  return Get(object_, "ReadOnly").ToBool();
}
Worksheets Workbook::GetWorksheets() const {
  return As<Worksheets>(Get(object_, "Worksheets"));
}
Sheets Workbook::GetSheets() const {
  return As<Sheets>(Get(object_, "Sheets"));
}
Names Workbook::GetNames() const {
  return As<Names>(Get(object_, "Names"));
}
VBProject Workbook::GetVBProject() const {
  return As<VBProject>(Get(object_, "VBProject"));
}
void Workbook::Activate() const {
  CallForEffect(object_, "Activate");
}
void Workbook::CloseWithoutSaving() const {
  CallForEffect(object_, "Close", {false, kMissing, kMissing});
}
void Workbook::SaveAs(const std::string& file_name) const {
  CallForEffect(object_, "SaveAs", {file_name});
}
void Workbook::SaveAs(const std::string& file_name, const std::string& password,
                      const std::string& write_res_password) const {
  CallForEffect(object_, "SaveAs", {file_name, kMissing, password, write_res_password});
}

Workbook Workbooks::Item(const std::string& name) const {
  return As<Workbook>(Get(object_, "Item", {name}));
}
Workbook Workbooks::Open(const std::string& file_name) const {
  return As<Workbook>(Call(object_, "Open", {file_name}));
}
Workbook Workbooks::OpenReadOnly(const std::string& file_name) const {
  return As<Workbook>(Call(object_, "Open", {file_name, int32_t{0}, true}));
}

void Dialog::Show() const {
  CallForEffect(object_, "Show");
}
Dialog Dialogs::Item(int32_t index) const {
  return As<Dialog>(Get(object_, "Item", {index}));
}

Workbook Application::ActiveWorkbook() const {
  return As<Workbook>(Get(object_, "ActiveWorkbook"));
}
Windows Application::GetWindows() const {
  return As<Windows>(Get(object_, "Windows"));
}
Workbooks Application::GetWorkbooks() const {
  return As<Workbooks>(Get(object_, "Workbooks"));
}
Worksheets Application::GetWorksheets() const {
  return As<Worksheets>(Get(object_, "Worksheets"));
}
Sheets Application::GetSheets() const {
  return As<Sheets>(Get(object_, "Sheets"));
}
Dialogs Application::GetDialogs() const {
  return As<Dialogs>(Get(object_, "Dialogs"));
}
VBE Application::GetVBE() const {
  return As<VBE>(Get(object_, "VBE"));
}
CommandBars Application::GetCommandBars() const {
  return As<CommandBars>(Get(object_, "CommandBars"));
}
CommandBar Application::GetCommandBar(const std::string& name) const {
  return As<CommandBar>(Get(object_, "CommandBars", {name}));
}

int32_t Application::Calculation() const {
  return Get(object_, "Calculation").ToLong();
}
void Application::SetCalculation(int32_t value) const {
  Put(object_, "Calculation", value);
}
bool Application::ScreenUpdating() const {
  return Get(object_, "ScreenUpdating").ToBool();
}
void Application::SetScreenUpdating(bool value) const {
  Put(object_, "ScreenUpdating", value);
}
bool Application::DisplayAlerts() const {
  return Get(object_, "DisplayAlerts").ToBool();
}
void Application::SetDisplayAlerts(bool value) const {
  Put(object_, "DisplayAlerts", value);
}
bool Application::EnableEvents() const {
  return Get(object_, "EnableEvents").ToBool();
}
void Application::SetEnableEvents(bool value) const {
  Put(object_, "EnableEvents", value);
}
int32_t Application::ReferenceStyle() const {
  return Get(object_, "ReferenceStyle").ToLong();
}
void Application::SetReferenceStyle(int32_t value) const {
  Put(object_, "ReferenceStyle", value);
}
Variant Application::StatusBar() const {
  return Get(object_, "StatusBar");
}
void Application::SetStatusBar(const std::string& text) const {
  Put(object_, "StatusBar", text);
}
void Application::ReleaseStatusBar() const {
  Put(object_, "StatusBar", false);
}

int32_t Application::Max(int32_t a, int32_t b) const {
  return Call(object_, "Max", {a, b}).ToLong();
}
std::string Application::Version() const {
  return Get(object_, "Version").ToText();
}
intptr_t Application::Hwnd() const {
  return Get(object_, "Hwnd").ToLong();
}

}  // namespace corvane::host
