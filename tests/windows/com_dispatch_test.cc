// ComDispatch: the automation model over a real IDispatch, checked against a recording fake.
#include "host/com/com_dispatch.h"

#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/com/variant_enumerator.h"
#include "recording_dispatch.h"

namespace corvane::host::com {
namespace {

using test_support::RecordingDispatch;
using test_support::TextOf;
using test_support::TextVariant;

constexpr LCID kEnglish = 1033;

struct Fixture {
  ComPtr<RecordingDispatch> fake;
  ComDispatch object;
  explicit Fixture(std::optional<std::string> type_name = std::nullopt)
      : fake(MakeCom<RecordingDispatch>(std::move(type_name))), object(ComPtr<IDispatch>(fake)) {}
};

TEST(ComDispatchTest, GetAsksForTheNameAtLocale1033AndReadsAsVisualBasicDoes) {
  Fixture f;
  f.fake->AddMember(L"Name", 7);
  f.fake->Respond([](const auto&, VARIANT* result, EXCEPINFO*) {
    TextVariant(L"Sheet1").Release(result);
    return S_OK;
  });

  const Variant name = Get(std::make_shared<ComDispatch>(ComPtr<IDispatch>(f.fake)), "Name");

  EXPECT_EQ(name, Variant("Sheet1"));
  ASSERT_EQ(f.fake->lookups().size(), 1u);
  EXPECT_EQ(f.fake->lookups()[0].names, std::vector<std::wstring>{L"Name"});
  EXPECT_EQ(f.fake->lookups()[0].locale, kEnglish);
  ASSERT_EQ(f.fake->calls().size(), 1u);
  const auto& call = f.fake->calls()[0];
  EXPECT_EQ(call.id, 7);
  EXPECT_EQ(call.flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(call.locale, kEnglish);
  EXPECT_TRUE(call.rgvarg.empty());
  EXPECT_TRUE(call.named.empty());
  EXPECT_TRUE(call.wants_result);
}

TEST(ComDispatchTest, MethodArgumentsTravelLastFirstWithMissingAsParamNotFound) {
  Fixture f;
  f.fake->AddMember(L"Add", 3);
  const Variant args[] = {Variant(int32_t{1}), Variant::Missing(), Variant("Corvane")};

  f.object.Invoke("Add", InvokeKind::kMethod, args);

  ASSERT_EQ(f.fake->calls().size(), 1u);
  const auto& call = f.fake->calls()[0];
  EXPECT_EQ(call.flags, DISPATCH_METHOD);
  ASSERT_EQ(call.rgvarg.size(), 3u);
  EXPECT_EQ(TextOf(call.rgvarg[0].get()), L"Corvane");
  EXPECT_EQ(call.rgvarg[1].vt(), VT_ERROR);
  EXPECT_EQ(V_ERROR(&call.rgvarg[1].get()), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(call.rgvarg[2].vt(), VT_I4);
  EXPECT_EQ(V_I4(&call.rgvarg[2].get()), 1);
  EXPECT_TRUE(call.named.empty());
}

TEST(ComDispatchTest, PutPassesTheNewValueAsThePropertyPutArgument) {
  Fixture f;
  f.fake->AddMember(L"Value", 6);
  const Variant args[] = {Variant("A1"), Variant(int16_t{5})};

  f.object.Invoke("Value", InvokeKind::kPut, args);

  ASSERT_EQ(f.fake->calls().size(), 1u);
  const auto& call = f.fake->calls()[0];
  EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
  EXPECT_FALSE(call.wants_result);
  EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
  ASSERT_EQ(call.rgvarg.size(), 2u);
  EXPECT_EQ(call.rgvarg[0].vt(), VT_I2);
  EXPECT_EQ(V_I2(&call.rgvarg[0].get()), 5);
  EXPECT_EQ(TextOf(call.rgvarg[1].get()), L"A1");
}

TEST(ComDispatchTest, PuttingAnObjectIsAPutByReference) {
  Fixture f;
  Fixture target;
  f.fake->AddMember(L"OfficeApp", 1);

  Put(std::make_shared<ComDispatch>(ComPtr<IDispatch>(f.fake)), "OfficeApp",
      Variant(Object(std::make_shared<ComDispatch>(ComPtr<IDispatch>(target.fake)))));

  ASSERT_EQ(f.fake->calls().size(), 1u);
  const auto& call = f.fake->calls()[0];
  EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUTREF);
  ASSERT_EQ(call.rgvarg.size(), 1u);
  ASSERT_EQ(call.rgvarg[0].vt(), VT_DISPATCH);
  // The COM object itself, not a wrapper around it.
  EXPECT_EQ(V_DISPATCH(&call.rgvarg[0].get()), static_cast<IDispatch*>(target.fake.get()));
}

TEST(ComDispatchTest, NamedArgumentsAreLookedUpWithTheMemberAndPassedByTheirIds) {
  Fixture f;
  f.fake->AddMember(L"Find", 10);
  f.fake->AddMember(L"What", 11);
  f.fake->AddMember(L"LookIn", 12);
  const NamedArgument named[] = {{"What", Variant("=")}, {"LookIn", Variant(int32_t{-4123})}};

  f.object.Invoke("Find", InvokeKind::kMethod, {}, named);

  ASSERT_EQ(f.fake->lookups().size(), 1u);
  EXPECT_EQ(f.fake->lookups()[0].names, (std::vector<std::wstring>{L"Find", L"What", L"LookIn"}));
  const auto& call = f.fake->calls()[0];
  EXPECT_EQ(call.id, 10);
  EXPECT_EQ(call.named, (std::vector<DISPID>{11, 12}));
  ASSERT_EQ(call.rgvarg.size(), 2u);
  EXPECT_EQ(TextOf(call.rgvarg[0].get()), L"=");
  EXPECT_EQ(V_I4(&call.rgvarg[1].get()), -4123);
}

TEST(ComDispatchTest, DispidsAreCachedPerInterfaceAndName) {
  // Two objects whose type information names the same interface share one lookup.
  Fixture first("CacheTestSheet");
  Fixture second("CacheTestSheet");
  for (Fixture* f : {&first, &second}) f->fake->AddMember(L"Name", 7);
  first.object.Invoke("Name", InvokeKind::kGet, {});
  first.object.Invoke("NAME", InvokeKind::kGet, {});
  second.object.Invoke("name", InvokeKind::kGet, {});
  EXPECT_EQ(first.fake->lookups().size(), 1u);
  EXPECT_EQ(second.fake->lookups().size(), 0u);
  EXPECT_EQ(second.fake->calls().at(0).id, 7);

  // Objects without type information keep their own cache.
  Fixture plain;
  Fixture other_plain;
  for (Fixture* f : {&plain, &other_plain}) f->fake->AddMember(L"Name", 7);
  plain.object.Invoke("Name", InvokeKind::kGet, {});
  plain.object.Invoke("Name", InvokeKind::kGet, {});
  other_plain.object.Invoke("Name", InvokeKind::kGet, {});
  EXPECT_EQ(plain.fake->lookups().size(), 1u);
  EXPECT_EQ(other_plain.fake->lookups().size(), 1u);
}

struct FailureCase {
  const char* name;
  HRESULT result;
  EXCEPINFO excep_info;
  const wchar_t* given_description;  // put into the EXCEPINFO, when not null
  int32_t number;
  const char* description;
};

HRESULT STDAPICALLTYPE FillInLater(EXCEPINFO* excep_info) {
  excep_info->bstrDescription = SysAllocString(L"Filled in later");
  excep_info->scode = static_cast<SCODE>(0x800A0009);
  return S_OK;
}

TEST(ComDispatchTest, FailuresCarryTheVbNumberAndTheDescription) {
  const FailureCase cases[] = {
      {"excepinfo scode",
       DISP_E_EXCEPTION,
       {0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, static_cast<SCODE>(0x800A03EC)},
       L"No cells were found.",
       1004,
       "No cells were found."},
      {"excepinfo wCode",
       DISP_E_EXCEPTION,
       {9, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0},
       L"Subscript out of range",
       9,
       "Subscript out of range"},
      {"deferred fill-in",
       DISP_E_EXCEPTION,
       {0, 0, nullptr, nullptr, nullptr, 0, nullptr, &FillInLater, 0},
       nullptr,
       9,
       "Filled in later"},
      {"excepinfo without text",
       DISP_E_EXCEPTION,
       {0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, DISP_E_TYPEMISMATCH},
       nullptr,
       static_cast<int32_t>(DISP_E_TYPEMISMATCH),
       "Type mismatch."},
      {"bare HRESULT",
       DISP_E_MEMBERNOTFOUND,
       {},
       nullptr,
       static_cast<int32_t>(DISP_E_MEMBERNOTFOUND),
       "Member not found."},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.fake->AddMember(L"SpecialCells", 5);
    f.fake->Respond([&](const auto&, VARIANT*, EXCEPINFO* excep_info) {
      *excep_info = c.excep_info;
      if (c.given_description != nullptr)
        excep_info->bstrDescription = SysAllocString(c.given_description);
      return c.result;
    });
    try {
      f.object.Invoke("SpecialCells", InvokeKind::kMethod, {});
      ADD_FAILURE() << "no failure";
    } catch (const AutomationError& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_EQ(error.Description(), c.description);
    }
  }
}

TEST(ComDispatchTest, AnUnknownNameFailsAsTheHostReportsIt) {
  Fixture f;
  try {
    f.object.Invoke("NoSuchMember", InvokeKind::kGet, {});
    ADD_FAILURE() << "no failure";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Hresult(), static_cast<uint32_t>(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(error.Description(), "Unknown name.");
  }
  EXPECT_TRUE(f.fake->calls().empty());
}

TEST(ComDispatchTest, EnumerateTakesTheItemsOfNewEnum) {
  Fixture f;
  f.fake->Respond([](const RecordingDispatch::Call& call, VARIANT* result, EXCEPINFO*) {
    if (call.id != DISPID_NEWENUM) return DISP_E_MEMBERNOTFOUND;
    std::vector<UniqueVariant> items;
    items.push_back(TextVariant(L"one"));
    items.push_back(TextVariant(L"two"));
    V_VT(result) = VT_UNKNOWN;
    V_UNKNOWN(result) = MakeCom<VariantEnumerator>(std::move(items)).Detach();
    return S_OK;
  });

  EXPECT_EQ(f.object.Enumerate(), (std::vector<Variant>{Variant("one"), Variant("two")}));
  ASSERT_EQ(f.fake->calls().size(), 1u);
  EXPECT_EQ(f.fake->calls()[0].flags, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
}

TEST(ComDispatchTest, TypeNameIsTheInterfaceNameWithoutItsUnderscore) {
  EXPECT_EQ(Fixture("_Worksheet").object.TypeName(), "Worksheet");
  EXPECT_EQ(Fixture("Chart").object.TypeName(), "Chart");
  EXPECT_EQ(Fixture().object.TypeName(), "Object");
}

TEST(ComDispatchTest, AdviseOnAnObjectWithoutKnownEventsFailsWith459) {
  Fixture f("Worksheet");
  try {
    f.object.Advise("_CommandBarButtonEvents", nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), 459);
  }
}

}  // namespace
}  // namespace corvane::host::com
