// The exact host calls of the menu button: which members, with which arguments, in which order.
#include <gtest/gtest.h>

#include "addin/connect.h"
#include "host/automation_error.h"
#include "platform/headless/memory_settings_store.h"
#include "platform/headless/scripted_message_box.h"
#include "tests/support/recording_host_object.h"

namespace corvane::addin {
namespace {

using test_support::RecordingHostObject;

// An application whose "Tools" bar holds found (or nothing), and whose Controls.Add makes a
// new button; every call lands in one log.
struct RecordedHost {
  std::shared_ptr<RecordingHostObject::Log> log = std::make_shared<RecordingHostObject::Log>();
  std::shared_ptr<RecordingHostObject> app = Make("Application");
  std::shared_ptr<RecordingHostObject> bar = Make("CommandBar");
  std::shared_ptr<RecordingHostObject> controls = Make("CommandBarControls");
  std::shared_ptr<RecordingHostObject> button = Make("CommandBarButton");
  std::shared_ptr<RecordingHostObject> addin = Make("COMAddIn");

  explicit RecordedHost(host::Object found = nullptr) {
    app->Returns("CommandBars", host::Object(bar));
    bar->Returns("FindControl", found);
    bar->Returns("Controls", host::Object(controls));
    controls->Returns("Add", host::Object(button));
    for (const char* property : {"Caption", "Tag", "Style", "OnAction", "Delete"})
      button->Returns(property, host::Variant());
    addin->Returns("ProgId", "Corvane.Connect");
  }
  std::shared_ptr<RecordingHostObject> Make(const char* type_name) {
    return std::make_shared<RecordingHostObject>(type_name, log);
  }
};

struct Platform {
  platform::ScriptedMessageBox messages;
  platform::MemorySettingsStore settings;
  std::shared_ptr<Connect> connect =
      Connect::Create(platform::Services{nullptr, &messages, &settings, nullptr, '.'},
                      [] { return std::unique_ptr<dialog::DialogView>(); });
};

const std::vector<std::string> kCreationCalls = {
    "Application.CommandBars get(\"Tools\")",
    "CommandBar.FindControl call(<missing>, <missing>, \"Corvane\", <missing>, <missing>)",
    "CommandBar.Controls get()",
    "CommandBarControls.Add call(1&, <missing>, \"Corvane\", <missing>, <missing>)",
    "CommandBarButton.Caption put(\"&Corvane\")",
    "CommandBarButton.Tag put(\"Corvane\")",
    "CommandBarButton.Style put(2&)",
    "COMAddIn.ProgId get()",
    "CommandBarButton.OnAction put(\"!<Corvane.Connect>\")",
};

TEST(MenuButtonCallsTest, NewButtonGetsItsPropertiesInOrder) {
  RecordedHost host;
  Platform platform;
  host::CommandBarButton button =
      platform.connect->CreateAddInCommandBarButton(host.app, ext_cm_Startup, host.addin);
  EXPECT_EQ(button.object(), host.button);
  EXPECT_EQ(*host.log, kCreationCalls);
  EXPECT_TRUE(platform.messages.transcript().empty());
}

TEST(MenuButtonCallsTest, ActionNamesTheProgIdTheHostReports) {
  RecordedHost host;
  host.addin->Returns("ProgId", "Other.Name");
  Platform platform;
  platform.connect->CreateAddInCommandBarButton(host.app, ext_cm_Startup, host.addin);
  EXPECT_EQ(host.log->back(), "CommandBarButton.OnAction put(\"!<Other.Name>\")");
}

TEST(MenuButtonCallsTest, ButtonFoundByTagIsReturnedUntouched) {
  RecordedHost host;
  std::shared_ptr<RecordingHostObject> existing = host.Make("CommandBarButton");
  host.bar->Returns("FindControl", host::Object(existing));
  Platform platform;
  host::CommandBarButton button =
      platform.connect->CreateAddInCommandBarButton(host.app, ext_cm_AfterStartup, host.addin);
  EXPECT_EQ(button.object(), existing);
  const std::vector<std::string> expected(kCreationCalls.begin(), kCreationCalls.begin() + 2);
  EXPECT_EQ(*host.log, expected);
}

// A failure at any call stops there: its description in one OK box, Nothing returned.
TEST(MenuButtonCallsTest, FailureAtEachCallIsReportedAndGivesNothing) {
  struct Case {
    const char* object;
    const char* member;
    std::size_t calls_made;  // up to and including the failing one
  } cases[] = {
      {"Application", "CommandBars", 1},   {"CommandBar", "FindControl", 2},
      {"CommandBar", "Controls", 3},       {"CommandBarControls", "Add", 4},
      {"CommandBarButton", "Caption", 5},  {"CommandBarButton", "Tag", 6},
      {"CommandBarButton", "Style", 7},    {"COMAddIn", "ProgId", 8},
      {"CommandBarButton", "OnAction", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.object) + "." + c.member);
    RecordedHost host;
    const std::string description = std::string(c.member) + " refused";
    std::map<std::string, std::shared_ptr<RecordingHostObject>> by_name = {
        {"Application", host.app},
        {"CommandBar", host.bar},
        {"CommandBarControls", host.controls},
        {"CommandBarButton", host.button},
        {"COMAddIn", host.addin}};
    by_name[c.object]->On(c.member,
                          [description](const RecordingHostObject::Call&) -> host::Variant {
                            throw host::AutomationError(1004, description);
                          });
    Platform platform;

    host::CommandBarButton button =
        platform.connect->CreateAddInCommandBarButton(host.app, ext_cm_Startup, host.addin);

    EXPECT_TRUE(button.IsNothing());
    const std::vector<std::string> expected(kCreationCalls.begin(),
                                            kCreationCalls.begin() + c.calls_made);
    EXPECT_EQ(*host.log, expected);
    ASSERT_EQ(platform.messages.transcript().size(), 1u);
    EXPECT_EQ(platform.messages.transcript()[0].text, description);
    EXPECT_EQ(platform.messages.transcript()[0].buttons, platform::Buttons::kOk);
  }
}

TEST(MenuButtonCallsTest, DisconnectionDeletesTheButtonForGood) {
  RecordedHost host;
  Platform platform;
  platform.connect->AddinInstance_OnConnection(host.app, ext_cm_Startup, host.addin);
  host.log->clear();
  platform.connect->AddinInstance_OnDisconnection(ext_dm_UserClosed);
  EXPECT_EQ(*host.log, std::vector<std::string>{"CommandBarButton.Delete call(<missing>)"});
  // The reference and its Click subscription stay for as long as Connect lives.
  EXPECT_EQ(platform.connect->mcbMenuButton().object(), host.button);
  EXPECT_EQ(host.button->sinks().size(), 1u);
  platform.connect.reset();
  EXPECT_TRUE(host.button->sinks().empty());
}

// CancelDefault travels back to the button as it came, whichever value that was, and the
// click reaches Show.
TEST(MenuButtonCallsTest, ClickLeavesCancelDefaultAsItCame) {
  for (bool cancel_default : {false, true}) {
    SCOPED_TRACE(cancel_default);
    RecordedHost host;
    Platform platform;
    platform.connect->AddinInstance_OnConnection(host.app, ext_cm_Startup, host.addin);
    ASSERT_EQ(host.button->sinks().size(), 1u);
    std::vector<host::Variant> args = {host::Object(host.button), cancel_default};

    host.button->sinks()[0]->Raise("Click", args);

    EXPECT_EQ(args[1], host::Variant(cancel_default));
    EXPECT_TRUE(platform.connect->FormDisplayed());
  }
}

}  // namespace
}  // namespace corvane::addin
