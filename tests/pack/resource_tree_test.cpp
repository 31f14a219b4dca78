// The resource directory of a Windows executable read and written back.
#include "tools/pack/resource_tree.h"

#include <gtest/gtest.h>

namespace {

using pack::ResourceData;
using pack::ResourceKey;
using pack::ResourceTree;

constexpr std::uint32_t kRva = 0x7000;

std::vector<std::uint8_t> Blob(std::size_t size, std::uint8_t fill) { return std::vector<std::uint8_t>(size, fill); }

// A tree with numbered and named types and names, two languages, data of odd sizes.
ResourceTree SampleTree() {
  ResourceTree tree;
  pack::NameIn(tree.Type(24), 1).languages = {ResourceData{1033, 0, Blob(13, 0xA1)}};
  pack::NameIn(tree.Type(pack::kResourceGroupIcon), 128).languages = {ResourceData{1033, 0, Blob(20, 0xB2)}};
  pack::NameIn(tree.Type(5), 129).languages = {ResourceData{0, 0, Blob(7, 0xC3)}, ResourceData{2052, 936, Blob(1, 0xC4)}};
  pack::NameIn(tree.Type(5), 102).languages = {ResourceData{0, 0, Blob(0, 0)}};
  return tree;
}

void ExpectSameTree(const ResourceTree& a, const ResourceTree& b) {
  ASSERT_EQ(a.Types().size(), b.Types().size());
  for (std::size_t t = 0; t < a.Types().size(); ++t) {
    const auto& ta = a.Types()[t];
    const auto& tb = b.Types()[t];
    EXPECT_EQ(ta.key, tb.key);
    ASSERT_EQ(ta.names.size(), tb.names.size());
    for (std::size_t n = 0; n < ta.names.size(); ++n) {
      EXPECT_EQ(ta.names[n].key, tb.names[n].key);
      ASSERT_EQ(ta.names[n].languages.size(), tb.names[n].languages.size());
      for (std::size_t l = 0; l < ta.names[n].languages.size(); ++l) {
        EXPECT_EQ(ta.names[n].languages[l].language, tb.names[n].languages[l].language);
        EXPECT_EQ(ta.names[n].languages[l].codePage, tb.names[n].languages[l].codePage);
        EXPECT_EQ(ta.names[n].languages[l].bytes, tb.names[n].languages[l].bytes);
      }
    }
  }
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

TEST(ResourceTree, WrittenTreeReadsBackTheSame) {
  const ResourceTree tree = SampleTree();
  const std::vector<std::uint8_t> bytes = tree.Serialize(kRva);
  const std::optional<ResourceTree> read = ResourceTree::Parse(bytes, kRva);
  ASSERT_TRUE(read.has_value());
  ExpectSameTree(tree, *read);
}

TEST(ResourceTree, EntriesAreKeptInTheFormatsOrder) {
  // SampleTree adds its types in the order 24, 14, 5 and names 129 before 102.
  const std::vector<std::uint8_t> bytes = SampleTree().Serialize(kRva);
  const std::optional<ResourceTree> read = ResourceTree::Parse(bytes, kRva);
  ASSERT_TRUE(read.has_value());
  std::vector<std::uint16_t> ids;
  for (const auto& type : read->Types()) ids.push_back(type.key.id);
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{5, 14, 24}));
  EXPECT_EQ(read->Types()[0].names[0].key.id, 102);
  // In the bytes too: the root counts no named and three numbered entries, type 5 first.
  EXPECT_EQ(bytes[12] | (bytes[13] << 8), 0);
  EXPECT_EQ(bytes[14] | (bytes[15] << 8), 3);
  EXPECT_EQ(Le32(bytes, 16), 5u);

  // Named before numbered, names by their text, numbers by value.
  EXPECT_TRUE(ResourceKey({0, u"B"}) < ResourceKey({1, {}}));
  EXPECT_TRUE(ResourceKey({0, u"A"}) < ResourceKey({0, u"B"}));
  EXPECT_TRUE(ResourceKey({1, {}}) < ResourceKey({2, {}}));
  EXPECT_FALSE(ResourceKey({2, {}}) < ResourceKey({0, u"A"}));
}

TEST(ResourceTree, NamesSurviveTheRoundTrip) {
  // A named type and a named resource, as a hand-built directory: root with one named
  // entry -> names directory with one named entry -> one language -> data.
  std::vector<std::uint8_t> bytes(0x100, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(12, 1);                                   // root: one named entry
  put32(16, 0x80000000u | 0x80);                  // name at 0x80
  put32(20, 0x80000000u | 0x18);                  // -> directory at 0x18
  put16(0x18 + 12, 1);                            // one named entry
  put32(0x18 + 16, 0x80000000u | 0x90);           // name at 0x90
  put32(0x18 + 20, 0x80000000u | 0x30);           // -> directory at 0x30
  put16(0x30 + 14, 1);                            // one numbered entry (language)
  put32(0x30 + 16, 2052);
  put32(0x30 + 20, 0x48);                         // -> data entry at 0x48
  put32(0x48, kRva + 0xC0);
  put32(0x48 + 4, 4);
  put16(0x80, 3);
  put16(0x82, 'P'), put16(0x84, 'N'), put16(0x86, 'G');
  put16(0x90, 2);
  put16(0x92, 'I'), put16(0x94, 'D');
  put32(0xC0, 0xDEADBEEF);

  const std::optional<ResourceTree> tree = ResourceTree::Parse(bytes, kRva);
  ASSERT_TRUE(tree.has_value());
  ASSERT_EQ(tree->Types().size(), 1u);
  EXPECT_EQ(tree->Types()[0].key.name, u"PNG");
  EXPECT_EQ(tree->Types()[0].names[0].key.name, u"ID");
  EXPECT_EQ(tree->Types()[0].names[0].languages[0].language, 2052);
  EXPECT_EQ(Le32(tree->Types()[0].names[0].languages[0].bytes, 0), 0xDEADBEEFu);

  const std::optional<ResourceTree> again = ResourceTree::Parse(tree->Serialize(kRva + 0x1000), kRva + 0x1000);
  ASSERT_TRUE(again.has_value());
  ExpectSameTree(*tree, *again);
}

TEST(ResourceTree, DataEntriesAreAddressesInTheImageAndAligned) {
  const std::vector<std::uint8_t> bytes = SampleTree().Serialize(kRva);
  // Follow root entry 0 (type 5) -> name 102 -> language 0 -> data entry.
  const std::uint32_t names = Le32(bytes, 20) & 0x7FFFFFFF;
  const std::uint32_t languages = Le32(bytes, names + 20) & 0x7FFFFFFF;
  const std::uint32_t dataEntry = Le32(bytes, languages + 20);
  const std::uint32_t rva = Le32(bytes, dataEntry);
  EXPECT_GE(rva, kRva);
  EXPECT_LT(rva - kRva, bytes.size());
  EXPECT_EQ(rva % 8, 0u);
}

TEST(ResourceTree, DamagedDirectoriesAreRefused) {
  const std::vector<std::uint8_t> good = SampleTree().Serialize(kRva);
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t value;
  } const cases[] = {
      {"entry count beyond the section", 14, 0xFFFF},
      {"type entry pointing outside", 20, 0x80000000u | 0xFFFFF},
      {"type entry naming data, not a directory", 20, 0x10},
      {"type entry pointing back at the root", 20, 0x80000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < (c.at == 14 ? 2 : 4); ++i) bytes[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
    EXPECT_FALSE(ResourceTree::Parse(bytes, kRva).has_value());
  }
  // Read as loaded at a higher address: the data entries then point before the section.
  EXPECT_FALSE(ResourceTree::Parse(good, kRva + 0x10000).has_value());
}

}  // namespace
