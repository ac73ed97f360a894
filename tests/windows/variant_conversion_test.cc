// host::Variant and VARIANT: each type as COM carries it, both ways.
#include "host/com/variant_conversion.h"

#include <gtest/gtest.h>

#include "host/automation_error.h"
#include "host/vb_errors.h"
#include "recording_dispatch.h"

namespace corvane::host::com {
namespace {

TEST(VariantConversionTest, HostValuesBecomeTheirVariantTypes) {
  const struct {
    Variant value;
    VARTYPE type;
  } cases[] = {{Variant(), VT_EMPTY},
               {Variant(Variant::Null{}), VT_NULL},
               {Variant(true), VT_BOOL},
               {Variant(int16_t{-2}), VT_I2},
               {Variant(int32_t{70000}), VT_I4},
               {Variant(2.5), VT_R8},
               {Variant("text"), VT_BSTR},
               {Variant(Object()), VT_DISPATCH},
               {Variant::Missing(), VT_ERROR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    UniqueVariant converted = ToComVariant(c.value);
    EXPECT_EQ(converted.vt(), c.type);
    EXPECT_EQ(FromComVariant(converted.get()), c.value);
  }
  EXPECT_EQ(V_BOOL(&ToComVariant(Variant(true)).get()), VARIANT_TRUE);
  EXPECT_EQ(V_ERROR(&ToComVariant(Variant::Missing()).get()), DISP_E_PARAMNOTFOUND);
}

UniqueVariant Make(VARTYPE type, void (*fill)(VARIANT&)) {
  UniqueVariant value;
  V_VT(value.Receive()) = type;
  fill(value.get());
  return value;
}

TEST(VariantConversionTest, OtherComTypesArriveAsTheNearestHostType) {
  static LONG referenced_long = 42;
  static VARIANT referenced_variant;
  VariantInit(&referenced_variant);
  V_VT(&referenced_variant) = VT_R8;
  V_R8(&referenced_variant) = 0.25;
  const struct {
    const char* name;
    UniqueVariant value;
    Variant expected;
  } cases[] = {
      {"byte", Make(VT_UI1, [](VARIANT& v) { V_UI1(&v) = 200; }), Variant(int16_t{200})},
      {"single", Make(VT_R4, [](VARIANT& v) { V_R4(&v) = 1.5f; }), Variant(1.5)},
      {"currency", Make(VT_CY, [](VARIANT& v) { V_CY(&v).int64 = 12345; }), Variant(1.2345)},
      {"date", Make(VT_DATE, [](VARIANT& v) { V_DATE(&v) = 45000.5; }), Variant(45000.5)},
      {"big 64-bit", Make(VT_I8, [](VARIANT& v) { V_I8(&v) = 1LL << 40; }),
       Variant(static_cast<double>(1LL << 40))},
      {"small 64-bit", Make(VT_I8, [](VARIANT& v) { V_I8(&v) = -5; }), Variant(int32_t{-5})},
      {"long by reference",
       Make(VT_I4 | VT_BYREF, [](VARIANT& v) { V_I4REF(&v) = &referenced_long; }),
       Variant(int32_t{42})},
      {"variant by reference",
       Make(VT_VARIANT | VT_BYREF, [](VARIANT& v) { V_VARIANTREF(&v) = &referenced_variant; }),
       Variant(0.25)},
      {"false", Make(VT_BOOL, [](VARIANT& v) { V_BOOL(&v) = VARIANT_FALSE; }), Variant(false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromComVariant(c.value.get()), c.expected);
  }
}

TEST(VariantConversionTest, AnArrayIsATypeMismatch) {
  UniqueVariant array;
  V_VT(array.Receive()) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(&array.get()) = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  try {
    FromComVariant(array.get());
    ADD_FAILURE() << "no failure";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.Number(), kErrTypeMismatch);
  }
}

TEST(VariantConversionTest, AForeignObjectIsWrappedAndGoesBackUnwrapped) {
  auto fake = MakeCom<test_support::RecordingDispatch>();
  UniqueVariant value;
  V_VT(value.Receive()) = VT_DISPATCH;
  V_DISPATCH(&value.get()) = ComPtr<IDispatch>(fake).Detach();
  const Variant object = FromComVariant(value.get());
  ASSERT_TRUE(object.IsObject());
  ASSERT_NE(object.ToObject(), nullptr);
  UniqueVariant back = ToComVariant(object);
  EXPECT_EQ(V_DISPATCH(&back.get()), static_cast<IDispatch*>(fake.get()));
}

TEST(VariantConversionTest, StoreByReferenceWritesThroughInTheReferencedType) {
  VARIANT_BOOL cancel = VARIANT_FALSE;
  UniqueVariant bool_reference;
  V_VT(bool_reference.Receive()) = VT_BOOL | VT_BYREF;
  V_BOOLREF(&bool_reference.get()) = &cancel;
  StoreByReference(Variant(true), bool_reference.get());
  EXPECT_EQ(cancel, VARIANT_TRUE);

  LONG count = 0;
  UniqueVariant long_reference;
  V_VT(long_reference.Receive()) = VT_I4 | VT_BYREF;
  V_I4REF(&long_reference.get()) = &count;
  StoreByReference(Variant("17"), long_reference.get());
  EXPECT_EQ(count, 17);

  BSTR text = SysAllocString(L"old");
  UniqueVariant text_reference;
  V_VT(text_reference.Receive()) = VT_BSTR | VT_BYREF;
  V_BSTRREF(&text_reference.get()) = &text;
  StoreByReference(Variant("new"), text_reference.get());
  EXPECT_EQ(std::wstring(text), L"new");
  SysFreeString(text);
}

}  // namespace
}  // namespace corvane::host::com
