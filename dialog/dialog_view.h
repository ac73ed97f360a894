// How frmAddIn appears to a person: a real window (win32) or nothing at all (headless).
#pragma once

#include "platform/window_parent.h"

namespace corvane::dialog {

class FrmAddIn;

// The view renders the dialog's state and turns a person's clicks into the dialog's handlers.
// It never calls the host itself.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // Creates the window and its controls in their design state (before the load handler).
  virtual void Create(FrmAddIn& dialog) = 0;
  // Shows the window modeless; showing a shown window brings it to the front.
  virtual void Show() = 0;
  // The dialog's state changed (caption, texts, check boxes, size line, Cancel enabled).
  virtual void Refresh() = 0;
  // Destroys the window. Safe from inside one of the dialog's own handlers: a view that
  // cannot destroy its window there defers it until the handler returns.
  virtual void Destroy() = 0;
  // The load handler has asked for the window to be attached to Excel's main window (0: none):
  // the view puts the window where a person sees it over Excel's window, at its size.
  virtual void PlaceOver(platform::WindowHandle excel_window) = 0;
  // The window's handle, 0 for a view without a window.
  virtual platform::WindowHandle Handle() const = 0;
};

}  // namespace corvane::dialog
