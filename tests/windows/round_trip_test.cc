// The two directions together: a host object presented over COM and used through
// ComDispatch, as the add-in inside the DLL uses the substitute Excel in the Windows tests.
#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/com/com_dispatch.h"
#include "host/com/dispatch_bridge.h"
#include "host/events.h"
#include "host/office.h"
#include "tests/support/recording_host_object.h"

namespace corvane::host::com {
namespace {

using test_support::RecordingHostObject;

// A host-side sink that answers Click's CancelDefault as told.
class ClickSink final : public EventSink {
 public:
  explicit ClickSink(std::optional<bool> answer) : answer_(answer) {}
  void Raise(std::string_view event, std::span<Variant> args) override {
    events.emplace_back(event);
    if (args.size() == 2) {
      controls.push_back(args[0].ToObject());
      if (answer_) args[1] = *answer_;
    }
  }
  std::vector<std::string> events;
  std::vector<Object> controls;

 private:
  std::optional<bool> answer_;
};

struct OverCom {
  std::shared_ptr<RecordingHostObject> host;
  Object object;
  explicit OverCom(std::string type_name)
      : host(std::make_shared<RecordingHostObject>(std::move(type_name))),
        object(std::make_shared<ComDispatch>(DispatchBridge::Present(host))) {}
};

TEST(RoundTripTest, CallsArriveAsMadeAndResultsAndFailuresComeBack) {
  OverCom sheet("Worksheet");
  sheet.host->Respond([](const RecordingHostObject::Call& call) -> Variant {
    if (call.member == "Delete")
      throw AutomationError(1004, "Delete method of Worksheet class failed");
    return Variant(call.args.size() == 1 ? call.args[0].ToText() + "!" : "none");
  });

  EXPECT_EQ(Get(sheet.object, "Name", {Variant("Sheet1")}), Variant("Sheet1!"));
  Put(sheet.object, "Name", Variant("Data"));
  try {
    Call(sheet.object, "Delete");
    ADD_FAILURE() << "no failure";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 1004);
    EXPECT_EQ(error.Description(), "Delete method of Worksheet class failed");
  }
  ASSERT_EQ(sheet.host->calls().size(), 3u);
  EXPECT_EQ(sheet.host->calls()[1].kind, InvokeKind::kPut);
  EXPECT_EQ(sheet.host->calls()[1].args, std::vector<Variant>{Variant("Data")});
  EXPECT_EQ(sheet.object->TypeName(), "Worksheet");
}

TEST(RoundTripTest, ObjectsOfTheHostTravelBackAsThemselves) {
  OverCom book("Workbook");
  auto sheet = std::make_shared<RecordingHostObject>("Worksheet");
  book.host->Respond([&](const RecordingHostObject::Call& call) -> Variant {
    return call.member == "Item" ? Variant(Object(sheet)) : call.args.at(0);
  });

  const Object item = Get(book.object, "Item", {Variant(int32_t{1})}).ToObject();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->TypeName(), "Worksheet");
  // The sheet goes back to the host as the host's own object, not a wrapper.
  Call(book.object, "Move", {Variant(item)});
  EXPECT_EQ(book.host->calls().back().args.at(0).ToObject().get(), sheet.get());
}

TEST(RoundTripTest, EnumerationKeepsOrderAndTypes) {
  OverCom names("Names");
  names.host->SetItems({Variant("a"), Variant(int32_t{2}), Variant(2.5), Variant(true)});
  EXPECT_EQ(Items(names.object),
            (std::vector<Variant>{Variant("a"), Variant(int32_t{2}), Variant(2.5), Variant(true)}));
}

TEST(RoundTripTest, ClickReachesTheSinkAndCancelDefaultTravelsBack) {
  struct Case {
    const char* name;
    bool cancel_in;
    std::optional<bool> answer;
    bool cancel_out;
  };
  const Case cases[] = {
      {"left as it came, false", false, std::nullopt, false},
      {"left as it came, true", true, std::nullopt, true},
      {"set by the handler", false, true, true},
      {"cleared by the handler", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OverCom button("CommandBarButton");
    auto sink = std::make_shared<ClickSink>(c.answer);
    EventSubscription subscription = Subscribe(button.object, kCommandBarButtonEvents, sink);
    EXPECT_EQ(button.host->subscribers(), 1u);
    EXPECT_EQ(button.host->advised_events(), std::vector<std::string>{kCommandBarButtonEvents});

    Variant args[] = {Variant(Object(button.host)), Variant(c.cancel_in)};
    button.host->Raise("Click", args);

    EXPECT_EQ(sink->events, std::vector<std::string>{"Click"});
    ASSERT_EQ(sink->controls.size(), 1u);
    EXPECT_EQ(sink->controls[0].get(), button.host.get());
    EXPECT_EQ(args[1], Variant(c.cancel_out));
    subscription.Reset();
    EXPECT_EQ(button.host->subscribers(), 0u);
  }
}

}  // namespace
}  // namespace corvane::host::com
