// Headless: a view without a window that keeps what a person would see, and clicks for them.
#pragma once

#include <optional>

#include "dialog/dialog_view.h"
#include "dialog/frm_add_in.h"

namespace corvane::dialog {

// Stands in for the dialog's window in tests and on the command line. It owns no resources, so
// Destroy only marks the pretend window as gone and is safe from inside any handler. Acting on
// a window that is not there is a mistake of the caller and throws std::logic_error.
class HeadlessView : public DialogView {
 public:
  // The handle the pretend window reports while it exists.
  explicit HeadlessView(platform::WindowHandle handle = 0x5e1f);

  void Create(FrmAddIn& dialog) override;
  void Show() override;
  void Refresh() override;
  void Destroy() override;
  void PlaceOver(platform::WindowHandle excel_window) override;
  platform::WindowHandle Handle() const override;

  bool HasWindow() const { return has_window_; }
  bool Visible() const { return has_window_ && visible_; }
  // The controls as last drawn (design state before the first Refresh of a window).
  const FrmAddIn::Controls& Drawn() const { return drawn_; }
  // How many windows were made and destroyed so far.
  int created() const { return created_; }
  int destroyed() const { return destroyed_; }
  // The window the pretend window was last placed over (0: none), if it was placed at all.
  std::optional<platform::WindowHandle> placed_over() const { return placed_over_; }

  // A person's actions on the window.
  void SetCheck1(int value);
  void SetCheck2(int value);
  void ClickOK();
  void ClickCancel();
  void ClickAbout();

 private:
  FrmAddIn& RequireWindow() const;

  platform::WindowHandle handle_;
  FrmAddIn* dialog_ = nullptr;
  bool has_window_ = false;
  bool visible_ = false;
  FrmAddIn::Controls drawn_;
  int created_ = 0;
  int destroyed_ = 0;
  std::optional<platform::WindowHandle> placed_over_;
};

}  // namespace corvane::dialog
