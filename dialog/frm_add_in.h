// frmAddIn: the add-in's options dialog, its controls' state and its handlers.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialog/dialog_owner.h"
#include "dialog/dialog_view.h"
#include "host/excel.h"
#include "platform/platform.h"
#include "reduce/run_outcome.h"

namespace corvane::dialog {

// Check box values: 0 clear, 1 ticked, 2 grey.
inline constexpr int kUnchecked = 0;
inline constexpr int kChecked = 1;
inline constexpr int kGrayed = 2;

// The platform-neutral dialog. It is owned through a shared_ptr: each handler holds a
// reference to the dialog for the length of its call, so a handler may unload the dialog
// (through Hide) and still finish safely.
class FrmAddIn : public std::enable_shared_from_this<FrmAddIn> {
 public:
  // The state of the controls; design values are those of an unloaded dialog.
  struct Controls {
    std::string caption = "Corvane";
    std::string text1;
    int check1 = kUnchecked;
    int check2 = kUnchecked;
    std::string label1;
    bool label1_visible = false;
    bool cancel_enabled = true;
  };

  FrmAddIn(platform::Services services, std::unique_ptr<DialogView> view);
  ~FrmAddIn();

  // myConnect: the add-in object that shows this dialog; not owned.
  void SetMyConnect(std::weak_ptr<DialogOwner> owner);
  std::shared_ptr<DialogOwner> MyConnect() const;

  // Loads the dialog if it is not loaded (controls to design state, view created, load
  // handler run), then shows it modeless.
  void Show();
  // Unloads the dialog: the window is destroyed and the controls go back to design state.
  // A dialog that is not loaded stays unloaded. Never throws.
  void Unload();
  bool IsLoaded() const { return loaded_; }

  // Handlers.
  void Form_Load();
  void OKButton_Click();
  void CancelButton_Click();
  void Command1_Click();

  // The run.
  void Reducefilesize();
  // How the last run of this dialog ended; nothing before the first. Unloading keeps it.
  const std::optional<reduce::RunOutcome>& LastOutcome() const { return last_outcome_; }

  // Control state, as the run and the view read and write it.
  Controls& controls() { return controls_; }
  const Controls& controls() const { return controls_; }
  host::Application& xlapp() { return xlapp_; }
  platform::Services& services() { return services_; }
  DialogView& view() { return *view_; }

 private:
  platform::Services services_;
  std::unique_ptr<DialogView> view_;
  std::weak_ptr<DialogOwner> owner_;
  Controls controls_;
  host::Application xlapp_;
  bool loaded_ = false;
  std::optional<reduce::RunOutcome> last_outcome_;
};

}  // namespace corvane::dialog
