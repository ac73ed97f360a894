// The button's Click through ComDispatch: subscribed through the connection point of the event
// interface the add-in names, whatever the object's type information says, as Office's
// button is reached as a plain IDispatch.
#include <gtest/gtest.h>

#include <optional>

#include "host/automation_error.h"
#include "host/com/com_dispatch.h"
#include "host/com/type_name_info.h"
#include "host/com/unique_variant.h"
#include "host/events.h"
#include "host/office.h"

namespace corvane::host::com {
namespace {

// {000C0351-0000-0000-C000-000000000046}
constexpr IID kCommandBarButtonEventsIid = {
    0x000C0351, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One connection point: remembers its sinks and calls them as Office raises Click.
class FakeConnectionPoint final : public ComObject<IConnectionPoint> {
 public:
  explicit FakeConnectionPoint(IID events) : events_(events) {}

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    *iid = events_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    ComPtr<IDispatch> dispatch;
    // Office asks the sink for the event interface itself.
    if (FAILED(sink->QueryInterface(events_, dispatch.put_void()))) return CONNECT_E_CANNOTCONNECT;
    sinks_.push_back(std::move(dispatch));
    *cookie = static_cast<DWORD>(sinks_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    if (cookie == 0 || cookie > sinks_.size() || !sinks_[cookie - 1]) return CONNECT_E_NOCONNECTION;
    sinks_[cookie - 1].reset();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  // Click(Ctrl, CancelDefault) on every sink; returns CancelDefault as the sinks left it.
  bool Click(IDispatch* control, bool cancel_default) {
    VARIANT_BOOL cancel = cancel_default ? VARIANT_TRUE : VARIANT_FALSE;
    for (const ComPtr<IDispatch>& sink : sinks_) {
      if (!sink) continue;
      VARIANT args[2];  // rgvarg: CancelDefault by reference, then Ctrl
      V_VT(&args[0]) = VT_BOOL | VT_BYREF;
      V_BOOLREF(&args[0]) = &cancel;
      V_VT(&args[1]) = VT_DISPATCH;
      V_DISPATCH(&args[1]) = control;
      DISPPARAMS params = {args, nullptr, 2, 0};
      EXPECT_EQ(
          sink->Invoke(1, IID_NULL, 1033, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
          S_OK);
    }
    return cancel == VARIANT_TRUE;
  }
  size_t connected() const {
    size_t count = 0;
    for (const ComPtr<IDispatch>& sink : sinks_) count += sink ? 1 : 0;
    return count;
  }

 private:
  IID events_;
  std::vector<ComPtr<IDispatch>> sinks_;
};

// A control as Office may hand it out: type information of some name or none at all, and
// a connection point for one event interface or none.
class FakeControl final : public ComObject<IDispatch, IConnectionPointContainer> {
 public:
  FakeControl(std::optional<std::string> type_name, std::optional<IID> events)
      : type_name_(std::move(type_name)) {
    if (events) point_ = MakeCom<FakeConnectionPoint>(*events);
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = type_name_ ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    *info = nullptr;
    if (!type_name_ || index != 0) return DISP_E_BADINDEX;
    *info = MakeCom<TypeNameInfo>(*type_name_).Detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    *point = nullptr;
    if (!point_) return CONNECT_E_NOCONNECTION;
    IID offered = {};
    point_->GetConnectionInterface(&offered);
    if (iid != offered) return CONNECT_E_NOCONNECTION;
    ComPtr<IConnectionPoint>(point_).CopyTo(point);
    return S_OK;
  }

  FakeConnectionPoint* point() const { return point_.get(); }

 private:
  std::optional<std::string> type_name_;
  ComPtr<FakeConnectionPoint> point_;
};

class ClickRecorder final : public EventSink {
 public:
  void Raise(std::string_view event, std::span<Variant> args) override {
    events.emplace_back(event);
    if (args.size() == 2) {
      cancel_seen.push_back(args[1].ToBool());
      args[1] = Variant(true);
    }
  }
  std::vector<std::string> events;
  std::vector<bool> cancel_seen;
};

TEST(ButtonEventsTest, ClickArrivesThroughTheConnectionPointWhateverTheTypeInformationSays) {
  struct Case {
    const char* name;
    std::optional<std::string> type_name;
  };
  const Case cases[] = {
      {"no type information", std::nullopt},
      {"type information of another name", "_CommandBarControl"},
      {"the button's own name", "_CommandBarButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<FakeControl> control = MakeCom<FakeControl>(c.type_name, kCommandBarButtonEventsIid);
    const Object button = ComDispatch::Wrap(ComPtr<IDispatch>(control));
    auto recorder = std::make_shared<ClickRecorder>();

    EventSubscription subscription = Subscribe(button, kCommandBarButtonEvents, recorder);
    ASSERT_EQ(control->point()->connected(), 1u);

    EXPECT_TRUE(control->point()->Click(control.get(), false));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"Click"});
    EXPECT_EQ(recorder->cancel_seen, std::vector<bool>{false});

    subscription.Reset();
    EXPECT_EQ(control->point()->connected(), 0u);
  }
}

TEST(ButtonEventsTest, AnObjectWithoutThatConnectionPointFailsWith459) {
  // {000C0350-0000-0000-C000-000000000046}: the command bars' own events, not the button's.
  constexpr IID kOtherEventsIid = {
      0x000C0350, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
  struct Case {
    const char* name;
    ComPtr<IDispatch> object;
    const char* events;
  };
  const Case cases[] = {
      {"a named button without connection points",
       ComPtr<IDispatch>(MakeCom<FakeControl>("CommandBarButton", std::nullopt)),
       kCommandBarButtonEvents},
      {"a connection point for other events",
       ComPtr<IDispatch>(MakeCom<FakeControl>("CommandBarButton", kOtherEventsIid)),
       kCommandBarButtonEvents},
      {"events Corvane does not know",
       ComPtr<IDispatch>(MakeCom<FakeControl>(std::nullopt, kCommandBarButtonEventsIid)),
       "_WorkbookEvents"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Subscribe(ComDispatch::Wrap(c.object), c.events, std::make_shared<ClickRecorder>());
      ADD_FAILURE() << "no failure";
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), 459);
      EXPECT_EQ(error.Description(), "Object or class does not support the set of events");
    }
  }
}

}  // namespace
}  // namespace corvane::host::com
