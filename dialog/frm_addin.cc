#include "dialog/frm_addin.h"

#include "dialog/version_number.h"
#include "host/vb_errors.h"
#include "reduce/driver.h"
#include "reduce/failure.h"

namespace corvane::dialog {
namespace {

using reduce::Skipping;

constexpr const char* kVersionText = " Ver. 1.02";
constexpr const char* kExcelMainWindowClass = "XLMAIN";
constexpr const char* kWarning =
    "This will try to clean Active Workbook, even if it doesn't have any code modules. It may "
    "reduce your file size for better performance. Before running this option, backup your "
    "workbook and close all other workbooks having set Formula Link\\Reference to this "
    "workbook.\r\n"
    "Do it at your own risk to continue.";
constexpr const char* kAboutCredit = " by the Corvane developers";
constexpr const char* kAboutContact = "Corvane developers <corvane@example.org>";

// The dialog as the run sees it.
class RunDialogAdapter : public reduce::RunDialog {
 public:
  explicit RunDialogAdapter(FrmAddIn& dialog) : dialog_(dialog) {}

  int Check1() const override { return dialog_.controls().check1; }
  int Check2() const override { return dialog_.controls().check2; }
  void ShowSizeLine(const std::string& caption) override {
    dialog_.controls().label1_visible = true;
    dialog_.controls().label1 = caption;
    Skipping([&] { dialog_.view().Refresh(); });
  }
  void DisableCancel() override {
    dialog_.controls().cancel_enabled = false;
    Skipping([&] { dialog_.view().Refresh(); });
  }
  void Unload() noexcept override { dialog_.Unload(); }
  void ReleaseApplication() noexcept override { dialog_.xlapp().Release(); }
  void HideOwner() noexcept override {
    Skipping([&] {
      if (std::shared_ptr<DialogOwner> owner = dialog_.MyConnect()) owner->Hide();
    });
  }

 private:
  FrmAddIn& dialog_;
};

}  // namespace

struct FrmAddIn::State {
  platform::Services services;
  std::unique_ptr<DialogView> view;
  std::weak_ptr<DialogOwner> owner;
  Controls controls;
  host::Application xlapp;
  bool loaded = false;
  std::optional<reduce::RunOutcome> last_outcome;
};

FrmAddIn::FrmAddIn(platform::Services services, std::unique_ptr<DialogView> view)
    : state_(std::make_unique<State>()) {
  state_->services = services;
  state_->view = std::move(view);
}

FrmAddIn::~FrmAddIn() {
  Unload();
}

void FrmAddIn::SetMyConnect(std::weak_ptr<DialogOwner> owner) {
  state_->owner = std::move(owner);
}

std::shared_ptr<DialogOwner> FrmAddIn::MyConnect() const {
  return state_->owner.lock();
}

void FrmAddIn::Show() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  if (!state_->loaded) {
    state_->controls = Controls{};
    state_->view->Create(*this);
    state_->loaded = true;
    Form_Load();
  }
  if (state_->loaded) state_->view->Show();
}

void FrmAddIn::Unload() {
  if (!state_->loaded) return;
  state_->loaded = false;
  Skipping([&] { state_->view->Destroy(); });
  state_->controls = Controls{};
  state_->xlapp.Release();
}

bool FrmAddIn::IsLoaded() const {
  return state_->loaded;
}

void FrmAddIn::Form_Load() {
  // A failing step ends the handler silently; what was done stays.
  Skipping([&] {
    const std::shared_ptr<DialogOwner> owner = MyConnect();
    if (owner == nullptr) throw host::vb::ObjectVariableNotSet();
    state_->xlapp = host::Application(owner->OfficeApp());
    const double version = LeadingNumber(state_->xlapp.Version());
    platform::WindowParent& windows = state_->services.Windows();
    // Excel 2000 has no Hwnd; its main window is found by class.
    const platform::WindowHandle parent =
        version == 9.0 ? windows.FindTopLevelByClass(kExcelMainWindowClass) : state_->xlapp.Hwnd();
    windows.SetParent(state_->view->Handle(), parent);
    state_->view->PlaceOver(parent);
    state_->controls.caption = std::string(platform::kAppTitle) + kVersionText;
    state_->controls.text1 = kWarning;
  });
  Skipping([&] { state_->view->Refresh(); });
}

void FrmAddIn::OKButton_Click() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  Reducefilesize();
}

void FrmAddIn::CancelButton_Click() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  state_->xlapp.Release();
  if (std::shared_ptr<DialogOwner> owner = MyConnect()) {
    Skipping([&] { owner->Hide(); });
  } else {
    Unload();  // no add-in object to ask: close the dialog itself
  }
}

void FrmAddIn::Command1_Click() {
  Skipping([&] {
    state_->services.Messages().Show(
        std::string(platform::kAppTitle) + kVersionText + kAboutCredit + "\r\n" + kAboutContact,
        platform::Buttons::kOk);
  });
}

void FrmAddIn::Reducefilesize() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  RunDialogAdapter dialog(*this);
  reduce::RunContext context{state_->xlapp, state_->services, dialog};
  state_->last_outcome = reduce::Reducefilesize(context);
}

const std::optional<reduce::RunOutcome>& FrmAddIn::LastOutcome() const {
  return state_->last_outcome;
}

FrmAddIn::Controls& FrmAddIn::controls() {
  return state_->controls;
}

const FrmAddIn::Controls& FrmAddIn::controls() const {
  return state_->controls;
}

host::Application& FrmAddIn::xlapp() {
  return state_->xlapp;
}

platform::Services& FrmAddIn::services() {
  return state_->services;
}

DialogView& FrmAddIn::view() {
  return *state_->view;
}

}  // namespace corvane::dialog
