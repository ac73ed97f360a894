#include "dialog/headless/headless_view.h"

#include <stdexcept>

namespace corvane::dialog {

HeadlessView::HeadlessView(platform::WindowHandle handle) : handle_(handle) {}

void HeadlessView::Create(FrmAddIn& dialog) {
  dialog_ = &dialog;
  has_window_ = true;
  visible_ = false;
  drawn_ = dialog.controls();
  ++created_;
}

void HeadlessView::Show() {
  RequireWindow();
  visible_ = true;
}

void HeadlessView::Refresh() {
  if (has_window_) drawn_ = dialog_->controls();
}

void HeadlessView::Destroy() {
  if (!has_window_) return;
  has_window_ = false;
  visible_ = false;
  ++destroyed_;
}

void HeadlessView::PlaceOver(platform::WindowHandle excel_window) {
  RequireWindow();
  placed_over_ = excel_window;
}

platform::WindowHandle HeadlessView::Handle() const {
  return has_window_ ? handle_ : 0;
}

void HeadlessView::SetCheck1(int value) {
  RequireWindow().controls().check1 = value;
  Refresh();
}

void HeadlessView::SetCheck2(int value) {
  RequireWindow().controls().check2 = value;
  Refresh();
}

void HeadlessView::ClickOK() {
  RequireWindow().OKButton_Click();
}

void HeadlessView::ClickCancel() {
  FrmAddIn& dialog = RequireWindow();
  if (!drawn_.cancel_enabled) return;  // a disabled button takes no click
  dialog.CancelButton_Click();
}

void HeadlessView::ClickAbout() {
  RequireWindow().Command1_Click();
}

FrmAddIn& HeadlessView::RequireWindow() const {
  if (!has_window_ || dialog_ == nullptr)
    throw std::logic_error("the dialog has no window to act on");
  return *dialog_;
}

}  // namespace corvane::dialog
