#include "dialog/frm_add_in.h"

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

FrmAddIn::FrmAddIn(platform::Services services, std::unique_ptr<DialogView> view)
    : services_(services), view_(std::move(view)) {}

FrmAddIn::~FrmAddIn() {
  Unload();
}

void FrmAddIn::SetMyConnect(std::weak_ptr<DialogOwner> owner) {
  owner_ = std::move(owner);
}

std::shared_ptr<DialogOwner> FrmAddIn::MyConnect() const {
  return owner_.lock();
}

void FrmAddIn::Show() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  if (!loaded_) {
    controls_ = Controls{};
    view_->Create(*this);
    loaded_ = true;
    Form_Load();
  }
  if (loaded_) view_->Show();
}

void FrmAddIn::Unload() {
  if (!loaded_) return;
  loaded_ = false;
  Skipping([&] { view_->Destroy(); });
  controls_ = Controls{};
  xlapp_.Release();
}

void FrmAddIn::Form_Load() {
  // A failing step ends the handler silently; what was done stays.
  Skipping([&] {
    const std::shared_ptr<DialogOwner> owner = MyConnect();
    if (owner == nullptr) throw host::vb::ObjectVariableNotSet();
    xlapp_ = host::Application(owner->OfficeApp());
    const double version = LeadingNumber(xlapp_.Version());
    platform::WindowParent& windows = services_.Windows();
    // Excel 2000 has no Hwnd; its main window is found by class.
    const platform::WindowHandle parent =
        version == 9.0 ? windows.FindTopLevelByClass(kExcelMainWindowClass) : xlapp_.Hwnd();
    windows.SetParent(view_->Handle(), parent);
    view_->PlaceOver(parent);
    controls_.caption = std::string(platform::kAppTitle) + kVersionText;
    controls_.text1 = kWarning;
  });
  Skipping([&] { view_->Refresh(); });
}

void FrmAddIn::OKButton_Click() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  Reducefilesize();
}

void FrmAddIn::CancelButton_Click() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  xlapp_.Release();
  if (std::shared_ptr<DialogOwner> owner = MyConnect()) {
    Skipping([&] { owner->Hide(); });
  } else {
    Unload();  // no add-in object to ask: close the dialog itself
  }
}

void FrmAddIn::Command1_Click() {
  Skipping([&] {
    services_.Messages().Show(
        std::string(platform::kAppTitle) + kVersionText + kAboutCredit + "\r\n" + kAboutContact,
        platform::Buttons::kOk);
  });
}

void FrmAddIn::Reducefilesize() {
  const std::shared_ptr<FrmAddIn> self = weak_from_this().lock();
  RunDialogAdapter dialog(*this);
  reduce::RunContext context{xlapp_, services_, dialog};
  last_outcome_ = reduce::Reducefilesize(context);
}

}  // namespace corvane::dialog
