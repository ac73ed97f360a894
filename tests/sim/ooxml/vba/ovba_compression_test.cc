#include "sim/ooxml/vba/ovba_compression.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sim/ooxml/vba/vba_binary.h"
#include "vba_test_files.h"

namespace corvane::vba {
namespace {

using test_support::Bytes;
using test_support::ToBytes;

// The worked examples of MS-OVBA 3.2.1 to 3.2.3: the text and the container the format's own
// algorithm makes of it.
TEST(OvbaCompression, MatchesTheFormatsWorkedExamples) {
  struct Case {
    const char* name;
    std::string text;
    Bytes container;
  };
  const Case cases[] = {
      {"no compression",
       "abcdefghijklmnopqrstuv.",
       {0x01, 0x19, 0xB0, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x00, 0x69, 0x6A,
        0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x00, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x2E}},
      {"normal compression",
       "#aaabcdefaaaaghijaaaaaklaaamnopqaaaaaaaaaaaarstuvwxyzaaa",
       {0x01, 0x2F, 0xB0, 0x00, 0x23, 0x61, 0x61, 0x61, 0x62, 0x63, 0x64, 0x65, 0x82,
        0x66, 0x00, 0x70, 0x61, 0x67, 0x68, 0x69, 0x6A, 0x01, 0x38, 0x08, 0x61, 0x6B,
        0x6C, 0x00, 0x20, 0x6D, 0x6E, 0x6F, 0x70, 0x06, 0x71, 0x02, 0x70, 0x04, 0x00,
        0x72, 0x73, 0x74, 0x75, 0x76, 0x10, 0x77, 0x78, 0x79, 0x7A, 0x00, 0x2C}},
      {"maximum compression", std::string(73, 'a'), {0x01, 0x03, 0xB0, 0x02, 0x61, 0x45, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecompressContainer(c.container), ToBytes(c.text));
    EXPECT_EQ(CompressContainer(ToBytes(c.text)), c.container);
  }
}

TEST(OvbaCompression, RoundTripsAcrossChunkBoundariesAndIncompressibleData) {
  std::mt19937 random(20270101);
  Bytes noise(9000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  std::string source;
  for (int i = 0; i < 3000; ++i)
    source +=
        "    Cells(" + std::to_string(i) + ", 2).Value = \"Row " + std::to_string(i * 7) + "\"\r\n";
  struct Case {
    const char* name;
    Bytes data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0x41}},
      {"one chunk exactly", Bytes(4096, 'x')},
      {"one byte past a chunk", Bytes(4097, 'y')},
      {"noise (raw chunks)", noise},
      {"noise ending in a short chunk", Bytes(noise.begin(), noise.begin() + 4096 + 100)},
      {"long source", ToBytes(source)},
      {"a run much longer than a token", Bytes(70000, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes container = CompressContainer(c.data);
    EXPECT_EQ(DecompressContainer(container), c.data);
  }
  // Text compresses well; raw chunks cost two bytes each.
  EXPECT_LT(CompressContainer(ToBytes(source)).size(), source.size() / 3);
  EXPECT_EQ(CompressContainer(Bytes(noise.begin(), noise.begin() + 8192)).size(), 1u + 2 * 4098u);
}

TEST(OvbaCompression, RefusesMalformedContainers) {
  struct Case {
    const char* name;
    Bytes container;
  };
  const Case cases[] = {
      {"empty", {}},
      {"wrong signature byte", {0x02, 0x19, 0xB0, 0x00, 0x61}},
      {"chunk header cut short", {0x01, 0x19}},
      {"wrong chunk signature", {0x01, 0x19, 0x40, 0x00, 0x61}},
      {"copy token before the chunk's start", {0x01, 0x03, 0xB0, 0x01, 0x00, 0x10}},
      {"copy token cut short", {0x01, 0x02, 0xB0, 0x02, 0x61, 0x45}},
      {"chunk growing past 4096 bytes", {0x01, 0x05, 0xB0, 0x06, 0x61, 0xFF, 0x0F, 0xFF, 0x0F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(DecompressContainer(c.container), VbaProjectError);
  }
}

// A small container can describe a huge result: 20,000 chunks of 6 bytes, each a literal and
// a copy of 4095 bytes, would make 80 MiB.
TEST(OvbaCompression, RefusesContainersThatGrowTooLarge) {
  Bytes bomb{0x01};
  for (int i = 0; i < 20000; ++i) bomb.insert(bomb.end(), {0x03, 0xB0, 0x02, 0x61, 0xFC, 0x0F});
  EXPECT_EQ(DecompressContainer(Bytes(bomb.begin(), bomb.begin() + 1 + 6 * 2)),
            Bytes(2 * 4096, 'a'));
  EXPECT_THROW(DecompressContainer(bomb), VbaProjectError);
}

}  // namespace
}  // namespace corvane::vba
