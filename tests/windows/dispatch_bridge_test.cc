// DispatchBridge: a host object presented as a COM IDispatch, called as COM clients call it.
#include "host/com/dispatch_bridge.h"

#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/com/event_interfaces.h"
#include "host/com/unique_bstr.h"
#include "host/com/variant_conversion.h"
#include "recording_dispatch.h"
#include "recording_sink.h"
#include "tests/support/recording_host_object.h"

namespace corvane::host::com {
namespace {

using test_support::RecordingHostObject;
using test_support::RecordingSink;
using test_support::TextOf;
using test_support::TextVariant;

DISPID IdOf(IDispatch* dispatch, const wchar_t* name) {
  DISPID id = 0xdeadbeef;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 1033, &id), S_OK);
  return id;
}

UniqueVariant LongVariant(LONG value) {
  UniqueVariant result;
  V_VT(result.Receive()) = VT_I4;
  V_I4(&result.get()) = value;
  return result;
}

struct Presented {
  std::shared_ptr<RecordingHostObject> host;
  ComPtr<IDispatch> dispatch;
  explicit Presented(std::string type_name = "Range")
      : host(std::make_shared<RecordingHostObject>(std::move(type_name))),
        dispatch(DispatchBridge::Present(host)) {}
};

TEST(DispatchBridgeTest, EveryNameGetsOneIdForAllObjectsWhateverItsCase) {
  Presented a, b;
  const DISPID name = IdOf(a.dispatch.get(), L"Name");
  EXPECT_EQ(IdOf(a.dispatch.get(), L"NAME"), name);
  EXPECT_EQ(IdOf(b.dispatch.get(), L"name"), name);
  EXPECT_NE(IdOf(a.dispatch.get(), L"Caption"), name);
  EXPECT_GT(name, 0);
}

TEST(DispatchBridgeTest, InvokeHandsTheHostItsArgumentsInNaturalOrderWithNames) {
  Presented p;
  const DISPID find = IdOf(p.dispatch.get(), L"Find");
  const DISPID look_in = IdOf(p.dispatch.get(), L"LookIn");
  VariantVector argv;  // rgvarg: the named argument first, then the positional ones last first
  argv.Append(LongVariant(-4123));
  argv.Append(TextVariant(L"second"));
  argv.Append(TextVariant(L"first"));
  DISPID named[] = {look_in};
  DISPPARAMS params = {argv.data(), named, 3, 1};
  p.host->Respond([](const auto&) { return Variant(int32_t{7}); });
  UniqueVariant result;
  EXCEPINFO excep_info = {};

  ASSERT_EQ(p.dispatch->Invoke(find, IID_NULL, 1033, DISPATCH_METHOD, &params, result.Receive(),
                               &excep_info, nullptr),
            S_OK);

  ASSERT_EQ(p.host->calls().size(), 1u);
  const auto& call = p.host->calls()[0];
  EXPECT_EQ(call.member, "Find");
  EXPECT_EQ(call.kind, InvokeKind::kMethod);
  EXPECT_EQ(call.args, (std::vector<Variant>{Variant("first"), Variant("second")}));
  ASSERT_EQ(call.named.size(), 1u);
  EXPECT_EQ(call.named[0].name, "LookIn");
  EXPECT_EQ(call.named[0].value, Variant(int32_t{-4123}));
  EXPECT_EQ(result.vt(), VT_I4);
  EXPECT_EQ(V_I4(&result.get()), 7);
}

TEST(DispatchBridgeTest, FlagsChooseTheKindAndAPutValueComesLast) {
  struct Case {
    WORD flags;
    InvokeKind kind;
  };
  const Case cases[] = {
      {DISPATCH_METHOD, InvokeKind::kMethod},
      {DISPATCH_PROPERTYGET, InvokeKind::kGet},
      {DISPATCH_METHOD | DISPATCH_PROPERTYGET, InvokeKind::kMethodOrGet},
      {DISPATCH_PROPERTYPUT, InvokeKind::kPut},
      {DISPATCH_PROPERTYPUTREF, InvokeKind::kPutRef},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Presented p;
    p.host->Returns("Value", Variant());
    const bool put = c.flags == DISPATCH_PROPERTYPUT || c.flags == DISPATCH_PROPERTYPUTREF;
    VariantVector argv;
    DISPID named[] = {DISPID_PROPERTYPUT};
    if (put) argv.Append(TextVariant(L"new"));
    argv.Append(TextVariant(L"index"));
    DISPPARAMS params = {argv.data(), put ? named : nullptr, static_cast<UINT>(argv.size()),
                         put ? 1u : 0u};
    ASSERT_EQ(p.dispatch->Invoke(IdOf(p.dispatch.get(), L"Value"), IID_NULL, 1033, c.flags, &params,
                                 nullptr, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(p.host->calls().size(), 1u);
    EXPECT_EQ(p.host->calls()[0].kind, c.kind);
    const std::vector<Variant> expected =
        put ? std::vector<Variant>{Variant("index"), Variant("new")}
            : std::vector<Variant>{Variant("index")};
    EXPECT_EQ(p.host->calls()[0].args, expected);
  }
}

TEST(DispatchBridgeTest, AHostFailureIsAnExceptionWithItsHresultAndDescription) {
  struct Case {
    AutomationError error;
    SCODE scode;
  };
  const Case cases[] = {
      {AutomationError(1004, "No cells were found."), static_cast<SCODE>(0x800A03EC)},
      {AutomationError::FromHresult(DISP_E_UNKNOWNNAME, "Unknown name."), DISP_E_UNKNOWNNAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.Description());
    Presented p;
    p.host->Respond([&](const auto&) -> Variant { throw c.error; });
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXCEPINFO excep_info = {};
    UniqueVariant result;
    EXPECT_EQ(p.dispatch->Invoke(IdOf(p.dispatch.get(), L"SpecialCells"), IID_NULL, 1033,
                                 DISPATCH_METHOD, &none, result.Receive(), &excep_info, nullptr),
              DISP_E_EXCEPTION);
    UniqueBstr description = UniqueBstr::Adopt(excep_info.bstrDescription);
    UniqueBstr source = UniqueBstr::Adopt(excep_info.bstrSource);
    EXPECT_EQ(excep_info.scode, c.scode);
    EXPECT_EQ(description.ToUtf8(), c.error.Description());
  }
}

TEST(DispatchBridgeTest, NewEnumGivesAnEnumeratorOverTheItems) {
  Presented p;
  p.host->SetItems({Variant("a"), Variant(int16_t{2})});
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  UniqueVariant result;
  ASSERT_EQ(
      p.dispatch->Invoke(DISPID_NEWENUM, IID_NULL, 1033, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                         &none, result.Receive(), nullptr, nullptr),
      S_OK);
  ASSERT_EQ(result.vt(), VT_UNKNOWN);
  ComPtr<IEnumVARIANT> items;
  ASSERT_EQ(V_UNKNOWN(&result.get())->QueryInterface(IID_IEnumVARIANT, items.put_void()), S_OK);
  VARIANT fetched[3];
  ULONG count = 0xdeadbeef;
  EXPECT_EQ(items->Next(3, fetched, &count), S_FALSE);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(TextOf(fetched[0]), L"a");
  EXPECT_EQ(V_VT(&fetched[1]), VT_I2);
  for (ULONG i = 0; i < count; ++i) VariantClear(&fetched[i]);
}

TEST(DispatchBridgeTest, TheTypeInformationCarriesTheTypeName) {
  Presented p("Worksheet");
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(p.dispatch->GetTypeInfo(0, 1033, info.put()), S_OK);
  UniqueBstr name;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.put(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(name.ToUtf8(), "Worksheet");
}

TEST(DispatchBridgeTest, AnObjectOfTheHostComesBackAsItself) {
  Presented p;
  const Object unwrapped = ObjectFromCom(p.dispatch.get());
  EXPECT_EQ(unwrapped.get(), p.host.get());
  // And a foreign IDispatch is not mistaken for one.
  auto foreign = MakeCom<test_support::RecordingDispatch>();
  EXPECT_EQ(DispatchBridge::Unwrap(foreign.get()), nullptr);
}

TEST(DispatchBridgeTest, AButtonOffersItsInterfaceAndItsClickThroughAConnectionPoint) {
  const EventInterface& button_events = CommandBarButtonEvents();
  Presented button("CommandBarButton");
  Presented range("Range");
  ComPtr<IUnknown> as_button = button.dispatch.AsUnknown(button_events.object_iid);
  EXPECT_TRUE(as_button);
  EXPECT_FALSE(range.dispatch.AsUnknown(button_events.object_iid));

  auto container = button.dispatch.As<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(button_events.events_iid, point.put()), S_OK);
  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(range.dispatch.As<IConnectionPointContainer>()->FindConnectionPoint(
                button_events.events_iid, none.put()),
            CONNECT_E_NOCONNECTION);

  auto sink = MakeCom<RecordingSink>();
  sink->OnEvent([](DISPPARAMS& params) { *V_BOOLREF(&params.rgvarg[0]) = VARIANT_TRUE; });
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sink.get()), &cookie), S_OK);
  EXPECT_EQ(button.host->subscribers(), 1u);

  Variant args[] = {Variant(Object(button.host)), Variant(false)};
  button.host->Raise("Click", args);

  ASSERT_EQ(sink->events().size(), 1u);
  EXPECT_EQ(sink->events()[0].id, 1);
  EXPECT_EQ(sink->events()[0].types, (std::vector<VARTYPE>{VT_BYREF | VT_BOOL, VT_DISPATCH}));
  EXPECT_EQ(args[1], Variant(true));  // CancelDefault came back by reference

  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  EXPECT_EQ(button.host->subscribers(), 0u);
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

}  // namespace
}  // namespace corvane::host::com
