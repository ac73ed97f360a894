#include "sim/ooxml/vba/compound_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "sim/ooxml/vba/vba_binary.h"
#include "vba_test_files.h"

namespace corvane::vba {
namespace {

using test_support::Bytes;

CfbEntry Stream(std::u16string name, Bytes data) {
  CfbEntry entry;
  entry.name = std::move(name);
  entry.data = std::move(data);
  return entry;
}

CfbEntry Storage(std::u16string name, std::vector<CfbEntry> children) {
  CfbEntry entry;
  entry.name = std::move(name);
  entry.is_storage = true;
  entry.children = std::move(children);
  return entry;
}

Bytes Pattern(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 9));
  return bytes;
}

// A tree with small and large streams, streams at the mini stream's limit, an empty one,
// nested storages with a class id and many siblings.
CfbEntry SampleTree(size_t large_size = 70000) {
  std::vector<CfbEntry> many;
  for (int i = 0; i < 37; ++i)
    many.push_back(Stream(u"Entry" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                              std::u16string(1, static_cast<char16_t>(u'0' + i / 26)),
                          Pattern(static_cast<size_t>(i) * 97, static_cast<uint8_t>(i))));
  CfbEntry designer =
      Storage(u"UserForm1", {Stream(u"\x01"
                                    u"CompObj",
                                    Pattern(97, 1)),
                             Stream(u"\x03"
                                    u"VBFrame",
                                    Pattern(300, 2)),
                             Stream(u"f", Pattern(4095, 3)), Stream(u"o", Pattern(4096, 4)),
                             Storage(u"i10", {Stream(u"f", Pattern(10, 5))})});
  designer.clsid = {0x20, 0x20, 0x18, 0x6E, 0x60, 0xF4, 0xCE, 0x11,
                    0x9B, 0xCD, 0x00, 0xAA, 0x00, 0x60, 0x8E, 0x01};
  designer.created = 0x01D9A1B2C3D4E5F6;
  designer.modified = 0x01D9A1B2C3D4E5F7;
  designer.state_bits = 5;
  CfbEntry root = Storage(u"Root Entry", {Stream(u"PROJECT", Pattern(700, 6)), Stream(u"Empty", {}),
                                          Stream(u"Large", Pattern(large_size, 7)),
                                          std::move(designer), Storage(u"Many", std::move(many))});
  return root;
}

void ExpectSameTree(const CfbEntry& expected, const CfbEntry& actual, const std::string& path) {
  SCOPED_TRACE(path);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.is_storage, expected.is_storage);
  EXPECT_EQ(actual.data, expected.data);
  if (expected.is_storage && path != "") {
    EXPECT_EQ(actual.clsid, expected.clsid);
    EXPECT_EQ(actual.state_bits, expected.state_bits);
    EXPECT_EQ(actual.created, expected.created);
    EXPECT_EQ(actual.modified, expected.modified);
  }
  ASSERT_EQ(actual.children.size(), expected.children.size());
  // The reader lists siblings in the format's order: compare by name.
  for (const CfbEntry& child : expected.children) {
    const CfbEntry* found = actual.Find(child.name);
    ASSERT_NE(found, nullptr) << std::string(child.name.begin(), child.name.end());
    ExpectSameTree(child, *found, path + "/" + std::string(child.name.begin(), child.name.end()));
  }
}

TEST(CompoundFile, WritesWhatItReadsBack) {
  const size_t sizes[] = {0, 4096, 70000, 8 * 1024 * 1024};  // the last needs DIFAT sectors
  for (size_t large : sizes) {
    SCOPED_TRACE(large);
    CfbEntry tree = SampleTree(large);
    Bytes bytes = WriteCompoundFile(tree);
    EXPECT_EQ(bytes.size() % 512, 0u);
    ExpectSameTree(tree, ReadCompoundFile(bytes), "");
    EXPECT_EQ(WriteCompoundFile(ReadCompoundFile(bytes)), bytes) << "writing is deterministic";
  }
}

void ListStreams(const CfbEntry& storage, const std::string& prefix,
                 std::map<std::string, const Bytes*>& streams) {
  for (const CfbEntry& child : storage.children) {
    std::string path = prefix + std::string(child.name.begin(), child.name.end());
    if (child.is_storage)
      ListStreams(child, path + "/", streams);
    else
      streams[path] = &child.data;
  }
}

// olefile, told to refuse any defect, reads every stream back; the independent reader also
// checks each sibling tree's order and red-black colouring.
TEST(CompoundFile, WritesFilesAnotherReaderReads) {
  const size_t sizes[] = {0, 70000, 8 * 1024 * 1024};
  for (size_t large : sizes) {
    SCOPED_TRACE(large);
    CfbEntry tree = SampleTree(large);
    nlohmann::json read = test_support::IndependentReadCompound(WriteCompoundFile(tree));
    ASSERT_FALSE(read.contains("error")) << read.dump();
    std::map<std::string, const Bytes*> streams;
    ListStreams(tree, "", streams);
    std::vector<std::string> paths;
    for (const auto& [path, data] : streams) paths.push_back(path);
    EXPECT_EQ(read["streams"].get<std::vector<std::string>>(), paths);
    for (const auto& [path, data] : streams) {
      SCOPED_TRACE(path);
      EXPECT_EQ(read["sizes"][path], data->size());
      EXPECT_EQ(read["digests"][path], test_support::Fnv1a64Hex(*data));
    }
  }
}

TEST(CompoundFile, FindsEntriesWithoutLetterCase) {
  CfbEntry tree = SampleTree();
  EXPECT_NE(tree.Find(u"project"), nullptr);
  EXPECT_NE(tree.Find(u"USERFORM1"), nullptr);
  EXPECT_EQ(tree.Find(u"PROJECTS"), nullptr);
  EXPECT_TRUE(tree.Remove(u"large"));
  EXPECT_EQ(tree.Find(u"Large"), nullptr);
  EXPECT_FALSE(tree.Remove(u"Large"));
}

TEST(CompoundFile, RefusesTwoEntriesOfOneName) {
  CfbEntry tree = Storage(u"Root Entry", {Stream(u"dir", {1}), Stream(u"DIR", {2})});
  EXPECT_THROW(WriteCompoundFile(tree), VbaProjectError);
}

uint32_t Get32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void Set32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Damage done to a written file, each of which must end in a sentence, never in a crash.
TEST(CompoundFile, RefusesDamagedFilesWithAReason) {
  const Bytes good = WriteCompoundFile(SampleTree());
  const size_t directory = (Get32(good, 48) + 1) * 512;
  const size_t fat = (Get32(good, 76) + 1) * 512;
  auto large_entry = [&]() -> size_t {
    for (size_t at = directory;; at += 128)
      if (good[at] == 'L' && good[at + 2] == 'a' && good[at + 4] == 'r') return at;
  };
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
  };
  const Case cases[] = {
      {"cut inside the header", [](Bytes& b) { b.resize(300); }, "shorter than"},
      {"not a compound file", [](Bytes& b) { b[0] = 'P'; }, "not a compound file"},
      {"cut to half", [](Bytes& b) { b.resize(b.size() / 2); }, "damaged"},
      {"unknown sector size", [](Bytes& b) { b[30] = 10; }, "sector size"},
      {"FAT sector beyond the file", [](Bytes& b) { Set32(b, 76, 0x00FFFFFF); }, "outside"},
      {"more FAT sectors than the file has", [](Bytes& b) { Set32(b, 44, 100000); }, "FAT"},
      {"a FAT chain that loops",
       [&](Bytes& b) {
         uint32_t start = Get32(b, large_entry() + 116);
         Set32(b, fat + 4 * (start + 3), start);
       },
       "loops"},
      {"a chain pointing outside the file",
       [&](Bytes& b) {
         uint32_t start = Get32(b, large_entry() + 116);
         Set32(b, fat + 4 * (start + 1), 0x00FFFFF0);
       },
       "outside"},
      {"a huge stream size", [&](Bytes& b) { Set32(b, large_entry() + 120, 0xFFFFFFF0); },
       "larger than the file"},
      {"a directory that loops",
       [&](Bytes& b) {
         Set32(b, directory + 76, 0); /* the root's child is the root */
       },
       "loops"},
      {"a sibling outside the directory", [&](Bytes& b) { Set32(b, directory + 76, 100000); },
       "outside"},
      {"a bad entry name length", [&](Bytes& b) { b[directory + 128 + 64] = 99; }, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = good;
    c.damage(bytes);
    try {
      ReadCompoundFile(bytes);
      ADD_FAILURE() << "read without complaint";
    } catch (const VbaProjectError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("VBA project"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace corvane::vba
