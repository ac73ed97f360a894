// The DISPID cache: names found whatever their case, under their own interface only.
#include "host/com/dispid_cache.h"

#include <gtest/gtest.h>

namespace corvane::host::com {
namespace {

// {8B0B7D4E-1C2A-4E59-9F0D-3A6B5C7E9F01} and one differing in its last byte.
constexpr IID kSheet = {
    0x8b0b7d4e, 0x1c2a, 0x4e59, {0x9f, 0x0d, 0x3a, 0x6b, 0x5c, 0x7e, 0x9f, 0x01}};
constexpr IID kRange = {
    0x8b0b7d4e, 0x1c2a, 0x4e59, {0x9f, 0x0d, 0x3a, 0x6b, 0x5c, 0x7e, 0x9f, 0x02}};

TEST(DispidCacheTest, FindsStoredNamesIgnoringCaseUnderTheirInterfaceOnly) {
  DispidCache cache;
  cache.Store(kSheet, "Name", 110);
  cache.Store(kSheet, "Names", 111);
  cache.Store(kSheet, "UsedRange", 112);
  cache.Store(kRange, "Name", 210);
  cache.Store(kSheet, DispidCache::ArgumentKey("Find", "What"), 113);

  const struct {
    const IID* interface_id;
    const char* key;
    std::optional<DISPID> id;
  } cases[] = {
      {&kSheet, "Name", 110},          {&kSheet, "NAME", 110},
      {&kSheet, "name", 110},          {&kSheet, "Names", 111},
      {&kSheet, "Nam", std::nullopt},  {&kSheet, "usedrange", 112},
      {&kRange, "name", 210},          {&kRange, "Names", std::nullopt},
      {&kSheet, "Find", std::nullopt}, {&kSheet, "find\nwhat", 113},
      {&kSheet, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.interface_id == &kSheet ? "sheet " : "range ") + c.key);
    EXPECT_EQ(cache.Find(*c.interface_id, c.key), c.id);
  }

  // Storing a name again, in any case, replaces its id.
  cache.Store(kSheet, "NAME", 120);
  EXPECT_EQ(cache.Find(kSheet, "Name"), DISPID{120});
  EXPECT_EQ(cache.Find(kRange, "Name"), DISPID{210});
}

}  // namespace
}  // namespace corvane::host::com
