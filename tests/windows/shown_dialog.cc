#include "shown_dialog.h"

#include "dialog/win32/win32_dialog_view.h"

namespace corvane::test_support {

StandInConnect::StandInConnect(HWND excel_window) {
  application_->Returns("Version", host::Variant("12.0"));
  SetExcelWindow(excel_window);
}

void StandInConnect::SetExcelWindow(HWND excel_window) {
  const auto hwnd = static_cast<int32_t>(reinterpret_cast<intptr_t>(excel_window));
  application_->Returns("Hwnd", host::Variant(hwnd));
}

void StandInConnect::Hide() {
  ++hides;
  if (instead_of_unloading) return instead_of_unloading();
  if (auto dialog = dialog_.lock()) {
    const HWND window = reinterpret_cast<HWND>(dialog->view().Handle());
    dialog->Unload();
    window_during_hide = IsWindow(window) != FALSE;
  }
}

ShownDialog::ShownDialog(HWND excel_window, platform::WindowParent* windows)
    : owner(std::make_shared<StandInConnect>(excel_window)) {
  platform::Services services;
  services.settings = &settings;
  services.messages = &messages;
  services.windows = windows != nullptr ? windows : &user32_windows;
  dialog = std::make_shared<dialog::FrmAddIn>(services,
                                              std::make_unique<dialog::win32::Win32DialogView>());
  owner->Attach(dialog);
  dialog->SetMyConnect(owner);
  dialog->Show();
  window = reinterpret_cast<HWND>(dialog->view().Handle());
}

}  // namespace corvane::test_support
