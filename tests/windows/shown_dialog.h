// frmAddIn's real window for the Windows tests, shown by a stand-in add-in object over a
// stand-in Excel that answers only what the load handler asks.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "dialog/dialog_owner.h"
#include "dialog/frm_add_in.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/scripted_message_box.h"
#include "platform/win32/win32_window_parent.h"
#include "tests/support/recording_host_object.h"

namespace corvane::test_support {

// The add-in object behind the dialog: hands out an application of version 12.0 whose Hwnd is
// the given window, and unloads the dialog when asked to hide it, noting whether the window was
// still there while the handler ran.
class StandInConnect final : public dialog::DialogOwner {
 public:
  explicit StandInConnect(HWND excel_window);
  // The window the application's Hwnd answers from now on.
  void SetExcelWindow(HWND excel_window);
  host::Object OfficeApp() override { return application_; }
  void Hide() override;
  void Attach(const std::shared_ptr<dialog::FrmAddIn>& dialog) { dialog_ = dialog; }
  // Every call the dialog made on the application.
  const std::vector<test_support::RecordingHostObject::Call>& application_calls() const {
    return application_->calls();
  }

  int hides = 0;
  bool window_during_hide = false;
  // When set, Hide runs this instead of unloading the dialog.
  std::function<void()> instead_of_unloading;

 private:
  std::shared_ptr<test_support::RecordingHostObject> application_ =
      std::make_shared<test_support::RecordingHostObject>("Application");
  std::weak_ptr<dialog::FrmAddIn> dialog_;
};

// Shows the dialog on construction, attached to excel_window (none: the desktop) through
// windows (none: user32's own SetParent).
struct ShownDialog {
  explicit ShownDialog(HWND excel_window = nullptr, platform::WindowParent* windows = nullptr);

  platform::MemorySettingsStore settings;
  platform::ScriptedMessageBox messages;
  platform::win32::Win32WindowParent user32_windows;
  std::shared_ptr<StandInConnect> owner;
  std::shared_ptr<dialog::FrmAddIn> dialog;
  HWND window = nullptr;
};

}  // namespace corvane::test_support
