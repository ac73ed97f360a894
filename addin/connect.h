// Connect: the add-in's public class, its connection with Excel, the menu button and the dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "dialog/dialog_owner.h"
#include "dialog/dialog_view.h"
#include "dialog/frm_add_in.h"
#include "host/events.h"
#include "host/office.h"
#include "platform/platform.h"

namespace corvane::addin {

// The host's ext_ConnectMode and ext_DisconnectMode values.
inline constexpr int32_t ext_cm_AfterStartup = 0;
inline constexpr int32_t ext_cm_Startup = 1;
inline constexpr int32_t ext_cm_External = 2;
inline constexpr int32_t ext_cm_CommandLine = 3;
inline constexpr int32_t ext_dm_HostShutdown = 0;
inline constexpr int32_t ext_dm_UserClosed = 1;

// The remembered setting: whether the dialog was open at the last disconnection.
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kDisplayOnConnectKey = "DisplayOnConnect";

// The button's identity on the "Tools" bar and its properties.
inline constexpr const char* kToolsBarName = "Tools";
inline constexpr const char* kButtonTag = "Corvane";
inline constexpr const char* kButtonCaption = "&Corvane";

// Makes the view of each new dialog instance: headless in the native build, a window in the DLL.
using DialogViewFactory = std::function<std::unique_ptr<dialog::DialogView>()>;

// Connect is platform-neutral: it reaches Excel through host/ and the user through the
// platform services it is given. Construction is all a host layer has to do:
//
//   auto connect = Connect::Create(services, [] { return std::make_unique<MyView>(); });
//   connect->AddinInstance_OnConnection(app, ext_cm_Startup, addin_inst);
//
// It is always owned by a shared_ptr, because the dialog and the button's Click subscription
// refer back to it weakly. The services must outlive it. Every member runs on the host's one
// user-interface thread and no member lets an exception out: failures are handled as Excel's
// add-ins handle them (a message box on connection and button creation, skipped steps in
// Show, Hide and disconnection).
class Connect : public dialog::DialogOwner, public std::enable_shared_from_this<Connect> {
 public:
  static std::shared_ptr<Connect> Create(platform::Services services, DialogViewFactory make_view);
  ~Connect() override;
  Connect(const Connect&) = delete;
  Connect& operator=(const Connect&) = delete;

  // Public interface, in its automation order.
  host::Object OfficeApp() override;
  void SetOfficeApp(host::Object application);  // property set, by reference
  bool FormDisplayed() const;
  void SetFormDisplayed(bool value);
  // The "&Corvane" button of the "Tools" bar, found by its tag or created; Nothing after a
  // failure, which has been shown in a message box. ConnectMode is not consulted.
  host::CommandBarButton CreateAddInCommandBarButton(const host::Object& application,
                                                     int32_t connect_mode,
                                                     const host::Object& addin_inst);
  // Marks the dialog as not displayed and unloads it; the instance is kept for the next Show.
  // Safe from inside the dialog's own handlers.
  void Hide() override;
  // Creates the dialog on first use, sets its myConnect, marks it displayed and shows it.
  void Show();

  // Handlers of the connection interface (IDTExtensibility2); its custom arrays are ignored,
  // and OnAddInsUpdate and OnBeginShutdown have nothing to do, so they are not here.
  void AddinInstance_OnConnection(const host::Object& application, int32_t connect_mode,
                                  const host::Object& addin_inst);
  void AddinInstance_OnDisconnection(int32_t remove_mode);
  void AddinInstance_OnStartupComplete();

  // Handler of the menu button's Click; CancelDefault is left as it came.
  void mcbMenuButton_Click(const host::Object& ctrl, bool& cancel_default);
  // The ribbon button's action (addin/ribbon.h): what a click on the menu button does, but only
  // while connected and a workbook is open (ActiveWorkbook not Nothing), as the menu button
  // does nothing then. When Excel cannot say whether one is open, the dialog opens and the
  // run's own checks tell.
  void RibbonButton_OnAction();

  // For the host layer and tests: the held dialog (null until the first Show, and after
  // disconnection) and the held button (Nothing when it was not made).
  const std::shared_ptr<dialog::FrmAddIn>& mfrmDialog() const { return mfrmDialog_; }
  const host::CommandBarButton& mcbMenuButton() const { return mcbMenuButton_; }

 private:
  Connect(platform::Services services, DialogViewFactory make_view);

  // Stores the button and keeps this object subscribed to its Click for as long as it is held.
  void HoldMenuButton(host::CommandBarButton button);
  // The failure message of the connection and of the button creation: the description in an
  // OK box. A box that cannot be shown is given up on, so nothing reaches Excel.
  void ReportFailure(const std::exception& failure) noexcept;

  platform::Services services_;
  DialogViewFactory make_view_;
  host::Object office_app_;
  bool form_displayed_ = false;
  std::shared_ptr<dialog::FrmAddIn> mfrmDialog_;
  host::CommandBarButton mcbMenuButton_;
  host::EventSubscription menu_button_events_;
};

}  // namespace corvane::addin
