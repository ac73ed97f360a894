// The RAII wrappers of the COM layer: references, strings and variants are released once.
#include <gtest/gtest.h>

#include "host/com/com_object.h"
#include "host/com/com_ptr.h"
#include "host/com/unique_bstr.h"
#include "host/com/unique_variant.h"
#include "recording_dispatch.h"

namespace corvane::host::com {
namespace {

using test_support::RecordingDispatch;

// The object's reference count, read through the counts AddRef and Release return.
ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

TEST(ComPtrTest, CopiesAddAReferenceAndMovesTransferIt) {
  ComPtr<RecordingDispatch> made = MakeCom<RecordingDispatch>();
  IUnknown* object = static_cast<IDispatch*>(made.get());
  EXPECT_EQ(References(object), 1u);
  {
    ComPtr<IDispatch> copy = made;
    EXPECT_EQ(References(object), 2u);
    ComPtr<IDispatch> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(References(object), 2u);
    moved.reset();
    EXPECT_EQ(References(object), 1u);
  }
  ComPtr<IDispatch> holder(made);
  IDispatch* raw = holder.Detach();
  EXPECT_EQ(References(object), 2u);
  ComPtr<IDispatch> adopted = ComPtr<IDispatch>::Attach(raw);
  EXPECT_EQ(References(object), 2u);
  *adopted.put() = nullptr;  // put() released the pointer it held
  EXPECT_EQ(References(object), 1u);
}

TEST(ComPtrTest, AsQueriesForAnInterfaceAndIsEmptyWithoutIt) {
  ComPtr<RecordingDispatch> made = MakeCom<RecordingDispatch>();
  ComPtr<IDispatch> dispatch = ComPtr<IDispatch>(made);
  ComPtr<IUnknown> unknown = dispatch.As<IUnknown>();
  EXPECT_TRUE(unknown);
  EXPECT_FALSE(dispatch.As<IEnumVARIANT>());
  EXPECT_EQ(References(unknown.get()), 3u);
}

TEST(ModuleCountTest, EveryLiveObjectCountsTowardsTheModule) {
  const long before = ModuleReferences();
  {
    auto first = MakeCom<RecordingDispatch>();
    auto second = MakeCom<RecordingDispatch>();
    EXPECT_EQ(ModuleReferences(), before + 2);
  }
  EXPECT_EQ(ModuleReferences(), before);
}

TEST(UniqueBstrTest, CarriesUtf8TextThroughUtf16) {
  const struct {
    const char* utf8;
    std::wstring utf16;
  } cases[] = {{"", L""},
               {"Sheet1", L"Sheet1"},
               {"Größe €", L"Gr\u00f6\u00dfe \u20ac"},
               {"\xF0\x9F\x93\x8A", L"\U0001F4CA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    UniqueBstr text = UniqueBstr::FromUtf8(c.utf8);
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(text.view(), c.utf16);
    EXPECT_EQ(text.ToUtf8(), c.utf8);
  }
  // Text with a NUL in it keeps its length.
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(UniqueBstr::FromUtf8(with_nul).ToUtf8(), with_nul);
  EXPECT_EQ(UniqueBstr().ToUtf8(), "");
}

TEST(UniqueVariantTest, ClearingReleasesTheObjectItHolds) {
  ComPtr<RecordingDispatch> made = MakeCom<RecordingDispatch>();
  IUnknown* object = static_cast<IDispatch*>(made.get());
  {
    UniqueVariant value;
    V_VT(value.Receive()) = VT_DISPATCH;
    V_DISPATCH(&value.get()) = ComPtr<IDispatch>(made).Detach();
    EXPECT_EQ(References(object), 2u);
    UniqueVariant moved = std::move(value);
    EXPECT_EQ(value.vt(), VT_EMPTY);
    EXPECT_EQ(References(object), 2u);
  }
  EXPECT_EQ(References(object), 1u);
  {
    VariantVector argv;
    UniqueVariant value;
    V_VT(value.Receive()) = VT_DISPATCH;
    V_DISPATCH(&value.get()) = ComPtr<IDispatch>(made).Detach();
    argv.Append(std::move(value));
    EXPECT_EQ(References(object), 2u);
  }
  EXPECT_EQ(References(object), 1u);
}

TEST(VariantVectorTest, KeepsOrderAndReleasesEveryValueOnceAtAnyLength) {
  // Short argument lists live in the vector itself; longer ones move to the heap on the way.
  for (const size_t length : {size_t{0}, size_t{1}, VariantVector::kInline,
                              VariantVector::kInline + 1, 3 * VariantVector::kInline}) {
    SCOPED_TRACE(length);
    ComPtr<RecordingDispatch> made = MakeCom<RecordingDispatch>();
    IUnknown* object = static_cast<IDispatch*>(made.get());
    {
      VariantVector argv;
      for (size_t i = 0; i < length; ++i) {
        UniqueVariant value;
        if (i % 2 == 0) {
          V_VT(value.Receive()) = VT_DISPATCH;
          V_DISPATCH(&value.get()) = ComPtr<IDispatch>(made).Detach();
        } else {
          V_VT(value.Receive()) = VT_I4;
          V_I4(&value.get()) = static_cast<LONG>(i);
        }
        argv.Append(std::move(value));
      }
      ASSERT_EQ(argv.size(), length);
      EXPECT_EQ(argv.data() == nullptr, length == 0);
      for (size_t i = 0; i < length; ++i) {
        if (i % 2 == 0) {
          EXPECT_EQ(V_VT(&argv[i]), VT_DISPATCH) << i;
        } else {
          ASSERT_EQ(V_VT(&argv[i]), VT_I4) << i;
          EXPECT_EQ(V_I4(&argv[i]), static_cast<LONG>(i)) << i;
        }
      }
      EXPECT_EQ(References(object), 1u + (length + 1) / 2);
    }
    EXPECT_EQ(References(object), 1u);
  }
}

}  // namespace
}  // namespace corvane::host::com
