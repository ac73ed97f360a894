// What a reduction run needs from the dialog that starts it, so that reduce/ does not depend on
// the dialog's implementation.
#pragma once

#include <string>

namespace corvane::reduce {

// The dialog's side of a run. The run reads the options when it reaches their step, writes the
// size line, disables Cancel once the workbook is being rebuilt, and closes the dialog at the
// end. None of the closing members throws.
class RunDialog {
 public:
  virtual ~RunDialog() = default;
  // Check1 and Check2 as they stand now: 1 ticked, 0 clear, 2 grey.
  virtual int Check1() const = 0;
  virtual int Check2() const = 0;
  // Makes Label1 visible with this caption.
  virtual void ShowSizeLine(const std::string& caption) = 0;
  // Disables the dialog's Cancel button.
  virtual void DisableCancel() = 0;
  // Closes the dialog: its window goes and its controls return to their design state.
  virtual void Unload() noexcept = 0;
  // Lets go of the dialog's reference to Excel's Application object.
  virtual void ReleaseApplication() noexcept = 0;
  // Asks the add-in object that showed the dialog to hide it.
  virtual void HideOwner() noexcept = 0;
};

}  // namespace corvane::reduce
