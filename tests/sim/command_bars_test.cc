#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/events.h"
#include "host/excel.h"
#include "sim/sim.h"

namespace corvane::sim {
namespace {

// Records each Click and sets CancelDefault as told.
class ClickSink : public host::EventSink {
 public:
  explicit ClickSink(bool cancel) : cancel_(cancel) {}
  void Raise(std::string_view event, std::span<host::Variant> args) override {
    events.emplace_back(event);
    controls.push_back(args[0].ToObject());
    cancel_seen.push_back(args[1].ToBool());
    if (cancel_) args[1] = true;
  }
  std::vector<std::string> events;
  std::vector<host::Object> controls;
  std::vector<bool> cancel_seen;

 private:
  bool cancel_;
};

host::CommandBarButton AddButton(const host::Application& app, bool temporary) {
  host::CommandBar tools = app.GetCommandBar("Tools");
  host::CommandBarButton button(
      Call(tools.Controls().object(), "Add",
           {1, host::Variant::Missing(), "Corvane", host::Variant::Missing(), temporary})
          .ToObject());
  button.SetCaption("&Corvane");
  button.SetTag("Corvane");
  button.SetStyle(host::msoButtonCaption);
  button.SetOnAction("!<Corvane.Connect>");
  return button;
}

TEST(CommandBars, FindControlByTagFindsTheAddedButtonOrNothing) {
  Excel excel;
  host::Application app(excel.Application());
  host::CommandBar tools = app.GetCommandBar("Tools");
  EXPECT_TRUE(tools.FindControlByTag("Corvane").IsNothing());
  host::CommandBarButton button = AddButton(app, false);
  host::CommandBarButton found = tools.FindControlByTag("Corvane");
  ASSERT_FALSE(found.IsNothing());
  EXPECT_EQ(found.object(), button.object());
  EXPECT_EQ(found.Caption(), "&Corvane");
  EXPECT_EQ(found.Parameter(), "Corvane");
  EXPECT_EQ(found.Style(), host::msoButtonCaption);
  EXPECT_EQ(found.OnAction(), "!<Corvane.Connect>");
  EXPECT_EQ(found.TypeName(), "CommandBarButton");

  button.Delete();
  EXPECT_TRUE(tools.FindControlByTag("Corvane").IsNothing());
  EXPECT_THROW(button.Caption(), host::AutomationError);
}

TEST(CommandBars, ClickReachesEverySubscriberWithCancelDefaultByReference) {
  Excel excel;
  host::Application app(excel.Application());
  host::CommandBarButton button = AddButton(app, true);
  auto first = std::make_shared<ClickSink>(true);
  auto second = std::make_shared<ClickSink>(false);
  host::EventSubscription a =
      host::Subscribe(button.object(), host::kCommandBarButtonEvents, first);
  host::EventSubscription b =
      host::Subscribe(button.object(), host::kCommandBarButtonEvents, second);

  EXPECT_TRUE(excel.ClickControl("Tools", "Corvane"));
  EXPECT_EQ(first->events, (std::vector<std::string>{"Click"}));
  EXPECT_EQ(first->controls[0], button.object());
  EXPECT_EQ(second->cancel_seen, (std::vector<bool>{true})) << "the first sink set it";

  a.Reset();
  EXPECT_FALSE(excel.ClickControl("Tools", "Corvane"));
  EXPECT_EQ(first->events.size(), 1u);
  EXPECT_EQ(second->events.size(), 2u);
  EXPECT_THROW(excel.ClickControl("Tools", "Other"), host::AutomationError);
}

TEST(CommandBars, PermanentControlsOutliveTheExcelRunAndTemporaryOnesDoNot) {
  CommandBarsSnapshot persisted;
  {
    Excel excel;
    host::Application app(excel.Application());
    AddButton(app, false);
    host::CommandBarButton temporary = AddButton(app, true);
    temporary.SetTag("Temp");
    persisted = excel.PersistentCommandBars();
  }
  Excel again(persisted);
  host::CommandBar tools = host::Application(again.Application()).GetCommandBar("Tools");
  EXPECT_FALSE(tools.FindControlByTag("Corvane").IsNothing());
  EXPECT_TRUE(tools.FindControlByTag("Temp").IsNothing());
  EXPECT_EQ(tools.FindControlByTag("Corvane").Caption(), "&Corvane");
}

TEST(CommandBars, AMissingBarFails) {
  Excel excel;
  EXPECT_TRUE(excel.RemoveCommandBar("Tools"));
  host::Application app(excel.Application());
  EXPECT_THROW(app.GetCommandBar("Tools"), host::AutomationError);
  EXPECT_FALSE(app.GetCommandBars().Item("Standard").IsNothing());
}

TEST(CommandBars, ObjectsWithoutTheNamedEventsRefuseSubscriptionsWith459) {
  Excel excel;
  host::Application app(excel.Application());
  const host::CommandBarButton button = AddButton(app, true);
  struct Case {
    const char* name;
    host::Object source;
    const char* events;
  };
  const Case cases[] = {
      {"the application, button events", excel.Application(), host::kCommandBarButtonEvents},
      {"the button, other events", button.object(), "_CommandBarsEvents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      host::Subscribe(c.source, c.events, std::make_shared<ClickSink>(false));
      ADD_FAILURE() << "no failure";
    } catch (const host::AutomationError& error) {
      EXPECT_EQ(error.Number(), 459);
      EXPECT_EQ(error.Description(), "Object or class does not support the set of events");
    }
  }
}

}  // namespace
}  // namespace corvane::sim
