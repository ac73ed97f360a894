// Invoke's flags as Visual Basic sends them: the add-in's side (ComDispatch and the calls of
// the menu button) and the substitute Excel's side (the bridge answering each flag form as
// Excel's dispatcher does).
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <functional>
#include <optional>

#include "addin/com/corvane_ids.h"
#include "host/automation_error.h"
#include "host/com/com_dispatch.h"
#include "host/com/dispatch_bridge.h"
#include "host/com/unique_variant.h"
#include "host/com/variant_conversion.h"
#include "host/excel.h"
#include "host/object_lens.h"
#include "recording_dispatch.h"
#include "registry_dump.h"
#include "sim/sim.h"
#include "test_paths.h"
#include "tests/support/recording_host_object.h"
#include "winapi/utf16.h"

namespace corvane::host::com {
namespace {

using corvane::test_support::RecordingDispatch;
using corvane::test_support::RecordingHostObject;

constexpr WORD kValueFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

TEST(CallFlagsTest, ReadsAndUsedResultsAskForEitherAndEffectsAloneAreMethodsWithoutResult) {
  struct Case {
    const char* name;
    std::function<void(const Object&)> make;
    WORD flags;
    bool wants_result;
    size_t arguments;
  };
  const Case cases[] = {
      {"a property read", [](const Object& o) { Get(o, "Member"); }, kValueFlags, true, 0},
      {"a parameterless property given an argument, CommandBars(\"Tools\")",
       [](const Object& o) { Get(o, "Member", {Variant("Tools")}); }, kValueFlags, true, 1},
      {"a call whose result is used", [](const Object& o) { Call(o, "Member", {Variant(1)}); },
       kValueFlags, true, 1},
      {"a call for its effect", [](const Object& o) { CallForEffect(o, "Member"); },
       DISPATCH_METHOD, false, 0},
      {"a put", [](const Object& o) { Put(o, "Member", Variant(true)); }, DISPATCH_PROPERTYPUT,
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<RecordingDispatch> fake = MakeCom<RecordingDispatch>();
    fake->AddMember(L"Member", 5);
    c.make(ComDispatch::Wrap(ComPtr<IDispatch>(fake)));
    ASSERT_EQ(fake->calls().size(), 1u);
    EXPECT_EQ(fake->calls()[0].flags, c.flags);
    EXPECT_EQ(fake->calls()[0].wants_result, c.wants_result);
    EXPECT_EQ(fake->calls()[0].rgvarg.size(), c.arguments);
  }
}

// One Invoke on a presented object, with the arguments in natural order and, for a put, the
// new value.
struct Answer {
  HRESULT result;
  std::optional<Variant> value;
};
Answer InvokeWith(IDispatch* dispatch, const wchar_t* member, WORD flags,
                  const std::vector<Variant>& args, const std::optional<Variant>& new_value) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(member)};
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 1033, &id), S_OK);
  VariantVector argv;
  DISPID put_id = DISPID_PROPERTYPUT;
  if (new_value) argv.Append(ToComVariant(*new_value));
  for (size_t i = args.size(); i > 0; --i) argv.Append(ToComVariant(args[i - 1]));
  DISPPARAMS params = {argv.data(), new_value ? &put_id : nullptr, static_cast<UINT>(argv.size()),
                       new_value ? 1u : 0u};
  UniqueVariant result;
  EXCEPINFO excep_info = {};
  const HRESULT outcome =
      dispatch->Invoke(id, IID_NULL, 1033, flags, &params, new_value ? nullptr : result.Receive(),
                       &excep_info, nullptr);
  SysFreeString(excep_info.bstrSource);
  SysFreeString(excep_info.bstrDescription);
  SysFreeString(excep_info.bstrHelpFile);
  if (FAILED(outcome) || new_value) return {outcome, std::nullopt};
  return {outcome, FromComVariant(result.get())};
}

TEST(CallFlagsTest, TheSubstituteExcelAnswersEachFlagFormAsExcelsDispatcherDoes) {
  sim::Excel excel;
  const Application app(excel.Application());
  CommandBarButton button = app.GetCommandBar("Tools").Controls().Add(1, "Corvane");
  button.SetTag("Corvane");
  ComPtr<IDispatch> presented_app = DispatchBridge::Present(excel.Application());
  ComPtr<IDispatch> presented_bar = DispatchBridge::Present(app.GetCommandBar("Tools").object());

  // What a read gives, as text: an object by its name (or tag, for the button).
  auto text_of = [](const Variant& value) -> std::string {
    if (!value.IsObject()) return value.ToText();
    const Object object = value.ToObject();
    return object->TypeName() == "CommandBarButton" ? Get(object, "Tag").ToText()
                                                    : Get(object, "Name").ToText();
  };
  struct Case {
    const char* name;
    IDispatch* object;
    const wchar_t* member;
    std::vector<Variant> args;
    const char* value;   // what every read form gives
    HRESULT put_result;  // a put of a new value
  };
  const Variant missing = Variant::Missing();
  const Case cases[] = {
      {"a read-only property", presented_app.get(), L"Version", {}, "12.0", DISP_E_MEMBERNOTFOUND},
      {"a read-write property", presented_app.get(), L"ScreenUpdating", {}, "True", S_OK},
      {"a parameterless property given an argument",
       presented_app.get(),
       L"CommandBars",
       {Variant("Tools")},
       "Tools",
       DISP_E_MEMBERNOTFOUND},
      {"a method returning an object",
       presented_bar.get(),
       L"FindControl",
       {missing, missing, Variant("Corvane")},
       "Corvane",
       DISP_E_MEMBERNOTFOUND},
      {"a method returning a number",
       presented_app.get(),
       L"Max",
       {Variant(int32_t{3}), Variant(int32_t{9})},
       "9",
       DISP_E_MEMBERNOTFOUND},
  };
  // Visual Basic's form for a value, a C++ client's property read (Excel answers it for
  // methods too: Microsoft's own automation samples call Workbooks.Add that way) and a
  // statement's method call.
  const WORD read_forms[] = {kValueFlags, DISPATCH_PROPERTYGET, DISPATCH_METHOD};
  for (const Case& c : cases) {
    for (WORD flags : read_forms) {
      SCOPED_TRACE(std::string(c.name) + ", flags " + std::to_string(flags));
      const Answer answer = InvokeWith(c.object, c.member, flags, c.args, std::nullopt);
      ASSERT_EQ(answer.result, S_OK);
      ASSERT_TRUE(answer.value);
      EXPECT_EQ(text_of(*answer.value), c.value);
    }
    SCOPED_TRACE(std::string(c.name) + ", put");
    // The dispatcher's own answer, as Invoke's result rather than a member's exception.
    EXPECT_EQ(InvokeWith(c.object, c.member, DISPATCH_PROPERTYPUT, c.args, Variant(false)).result,
              c.put_result);
  }
  EXPECT_EQ(app.Version(), "12.0");
  EXPECT_FALSE(app.ScreenUpdating());
}

// Writes down the kind of every Invoke that reaches the host, by member in lower case (the
// bridge hands on whichever spelling of a name this process met first).
class KindRecorder final : public host::Lens {
 public:
  void BeforeCall(host::LensedObject&, std::string_view member, std::optional<InvokeKind> kind,
                  std::span<const Variant>) override {
    std::string name(member);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kind) calls.emplace_back(name, *kind);
  }
  std::vector<std::pair<std::string, InvokeKind>> calls;
};

// A Connect of Corvane.dll itself, created through its class factory: the DLL's own copy of
// ComDispatch calls this program's bridges over COM, as it calls Excel.
class DllConnect {
 public:
  DllConnect() : module_(LoadLibraryW(corvane::test_support::DllPath().c_str())) {
    using GetClassObject = HRESULT STDAPICALLTYPE(REFCLSID, REFIID, void**);
    auto* get_class_object = reinterpret_cast<GetClassObject*>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    ComPtr<IClassFactory> factory;
    if (get_class_object == nullptr ||
        FAILED(get_class_object(CLSID_Connect, IID_IClassFactory, factory.put_void())))
      return;
    factory->CreateInstance(nullptr, IID_IDTExtensibility2, connect_.put_void());
  }
  ~DllConnect() {
    connect_.reset();
    FreeLibrary(module_);
  }
  IDTExtensibility2* get() const { return connect_.get(); }

 private:
  HMODULE module_;
  ComPtr<IDTExtensibility2> connect_;
};

TEST(CallFlagsTest, TheMenuButtonsCallsReachExcelWithVisualBasicsFlags) {
  constexpr wchar_t kSettings[] = L"Software\\VB and VBA Program Settings\\Corvane";
  sim::Excel excel;
  auto add_in = std::make_shared<RecordingHostObject>("COMAddIn");
  add_in->Respond([](const RecordingHostObject::Call&) { return Variant("Corvane.Connect"); });
  auto recorder = std::make_shared<KindRecorder>();
  auto present = [&](Object host_object) {
    return DispatchBridge::Present(host::LensedObject::Wrap(std::move(host_object), recorder));
  };
  DllConnect connect;
  ASSERT_NE(connect.get(), nullptr);
  SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);

  // The button is made at connection and deleted at disconnection.
  ASSERT_EQ(connect.get()->OnConnection(present(excel.Application()).get(), ext_cm_Startup,
                                        present(add_in).get(), &custom),
            S_OK);
  EXPECT_NE(excel.FindControl("Tools", "Corvane"), nullptr);
  ASSERT_EQ(connect.get()->OnDisconnection(ext_dm_HostShutdown, &custom), S_OK);
  SafeArrayDestroy(custom);
  corvane::test_support::DeleteRegistryTreeForTest(HKEY_CURRENT_USER, kSettings);

  EXPECT_EQ(excel.FindControl("Tools", "Corvane"), nullptr);
  const std::vector<std::pair<std::string, InvokeKind>> expected = {
      {"commandbars", InvokeKind::kMethodOrGet},
      {"findcontrol", InvokeKind::kMethodOrGet},
      {"controls", InvokeKind::kMethodOrGet},
      {"add", InvokeKind::kMethodOrGet},
      {"caption", InvokeKind::kPut},
      {"tag", InvokeKind::kPut},
      {"style", InvokeKind::kPut},
      {"progid", InvokeKind::kMethodOrGet},
      {"onaction", InvokeKind::kPut},
      {"delete", InvokeKind::kMethod},
  };
  EXPECT_EQ(recorder->calls, expected);
}

// Why the substitute Excel accepts every read form: a dispatcher served from a type library
// (ITypeInfo::Invoke, as Corvane's own _Connect is) matches a member only by the flags of its
// kind, while Excel's own dispatcher answers a property read of a method too. Visual Basic's
// METHOD|PROPERTYGET is what both accept.
TEST(CallFlagsTest, ATypeLibraryDispatcherMatchesMembersByKindAndTakesVisualBasicsForm) {
  DllConnect connect;
  ASSERT_NE(connect.get(), nullptr);
  ComPtr<IDispatch> dispatch = ComPtr<IDTExtensibility2>(connect.get()).As<IDispatch>();
  ASSERT_TRUE(dispatch);
  struct Case {
    const wchar_t* member;
    WORD flags;
    HRESULT result;
  };
  const Case cases[] = {
      {L"FormDisplayed", kValueFlags, S_OK},
      {L"FormDisplayed", DISPATCH_PROPERTYGET, S_OK},
      {L"FormDisplayed", DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
      {L"Hide", kValueFlags, S_OK},
      {L"Hide", DISPATCH_METHOD, S_OK},
      {L"Hide", DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(corvane::winapi::Utf16ToUtf8(c.member) + ", flags " + std::to_string(c.flags));
    EXPECT_EQ(InvokeWith(dispatch.get(), c.member, c.flags, {}, std::nullopt).result, c.result);
  }
}

}  // namespace
}  // namespace corvane::host::com
