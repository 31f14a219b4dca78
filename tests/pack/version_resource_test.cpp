// The version resource of a packed product and the text conversion it needs.
#include "tools/pack/version_resource.h"

#include <gtest/gtest.h>

namespace {

using pack::Utf16FromUtf8;

TEST(VersionNumbers, DottedTextBecomesTheFixedHalves) {
  struct Case {
    const char* text;
    std::uint32_t ms;
    std::uint32_t ls;
  } const cases[] = {
      {"1.30", 0x0001001E, 0},
      {"2.4.6.8", 0x00020004, 0x00060008},
      {"7", 0x00070000, 0},
      {"1.2.3.4.5", 0x00010002, 0x00030004},
      {"3.x", 0x00030000, 0},
      {"1.70000", 0x00010000, 0},
      {"", 0, 0},
      {"beta", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting both outputs at 99 shows that VersionNumbers writes both halves on every input,
    // even empty text.
    std::uint32_t ms = 99;
    std::uint32_t ls = 99;
    pack::VersionNumbers(c.text, ms, ls);
    EXPECT_EQ(ms, c.ms);
    EXPECT_EQ(ls, c.ls);
  }
}

// A character beyond the BMP must come out as a surrogate pair. Malformed input is replaced, not
// rejected: in these cases each byte that cannot be part of a valid sequence becomes its own
// U+FFFD, so the three-byte encoded surrogate gives three.
TEST(Utf16FromUtf8, ConvertsEveryLengthAndReplacesMalformedBytes) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  } const cases[] = {
      {"ASCII", "Game 2", u"Game 2"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"CJK", "\xE4\xB9\x9D\xE9\x9C\x84", u"\u4E5D\u9704"},
      {"beyond the BMP", "\xF0\x9F\x8E\xAE", u"\U0001F3AE"},
      {"lone continuation", "a\x80z", u"a\uFFFDz"},
      {"cut short", "\xE4\xB9", u"\uFFFD\uFFFD"},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
  }
}

// Reads little-endian UTF-16 units from `at` up to a zero unit or the end of the bytes; a last odd
// byte is never read. For example, 'A',0,'B',0,0,0 gives u"AB".
std::u16string ReadText(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::u16string text;
  for (; at + 1 < bytes.size() && (bytes[at] | bytes[at + 1]) != 0; at += 2) {
    text.push_back(static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8)));
  }
  return text;
}

// The value of string `key` found by walking the bytes for the key's UTF-16 text.
std::u16string StringValue(const std::vector<std::uint8_t>& bytes, const std::u16string& key) {
  // The scan starts at 6 because a key follows a 6-byte header, and it stops where the key and its
  // NUL could no longer fit. ReadText reads to the NUL, so a longer string that only begins with
  // the key does not match.
  for (std::size_t at = 6; at + key.size() * 2 + 2 <= bytes.size(); at += 2) {
    if (ReadText(bytes, at) != key) continue;
    // Header (6 bytes) before the key; the value starts on the next 4-byte boundary.
    std::size_t value = at + (key.size() + 1) * 2;
    // For example, "ProductName" (11 units) found at 30 puts the text's end at 30 + 12*2 = 54,
    // which rounds up to 56.
    value = (value + 3) & ~std::size_t{3};
    const std::size_t header = at - 6;
    // The header's second 16-bit field, after the block's total length, holds the value length.
    const std::size_t valueLength = bytes[header + 2] | (bytes[header + 3] << 8);
    const std::u16string text = ReadText(bytes, value);
    EXPECT_EQ(valueLength, text.size() + 1) << "value length counts characters with the NUL";
    return text;
  }
  // An absent key returns a marker text that no expected value equals.
  return u"(missing)";
}

TEST(VersionResource, HoldsTheFixedPartAndTheProductsTexts) {
  pack::FixedVersion fixed;
  fixed.fileMs = 0x00010002;
  fixed.fileLs = 0x00030000;
  pack::VersionNumbers("1.30", fixed.productMs, fixed.productLs);
  pack::VersionStrings strings;
  strings.fileDescription = "\xE4\xB9\x9D\xE9\x9C\x84 Game";
  strings.fileVersion = "1.2.3.0";
  strings.productName = strings.fileDescription;
  strings.productVersion = "1.30";
  const std::vector<std::uint8_t> bytes = pack::BuildVersionResource(fixed, strings);

  // The root block's first 16-bit field is its total length, which must span the whole buffer.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), static_cast<int>(bytes.size())) << "the root's length is the whole";
  // The root's key starts right after its three 16-bit header fields.
  EXPECT_EQ(ReadText(bytes, 6), u"VS_VERSION_INFO");
  const std::optional<pack::FixedVersion> read = pack::ReadFixedVersion(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->fileMs, 0x00010002u);
  EXPECT_EQ(read->fileLs, 0x00030000u);
  EXPECT_EQ(read->productMs, 0x0001001Eu);
  EXPECT_EQ(read->type, 1u) << "an application";

  EXPECT_EQ(StringValue(bytes, u"ProductName"), u"\u4E5D\u9704 Game");
  EXPECT_EQ(StringValue(bytes, u"FileDescription"), u"\u4E5D\u9704 Game");
  EXPECT_EQ(StringValue(bytes, u"ProductVersion"), u"1.30");
  EXPECT_EQ(StringValue(bytes, u"FileVersion"), u"1.2.3.0");
  // OriginalFilename is never set in `strings`, so its entry must not appear at all.
  EXPECT_EQ(StringValue(bytes, u"OriginalFilename"), u"(missing)") << "empty texts are left out";
  // The string table's language (neutral, UTF-16) and the translation naming it.
  const std::u16string all(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  EXPECT_NE(all.find(u"000004b0"), std::u16string::npos);
  const std::size_t translation = all.find(u"Translation");
  ASSERT_NE(translation, std::u16string::npos);
  // `translation` counts 16-bit units: skipping "Translation" and its NUL is 12 units, doubled to
  // bytes and rounded up to 4. The four bytes are two little-endian 16-bit values, 0x0000 and
  // 0x04B0, the same halves the string table's name spells in hex.
  const std::size_t value = ((translation + 12) * 2 + 3) & ~std::size_t{3};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + value, bytes.begin() + value + 4),
            (std::vector<std::uint8_t>{0x00, 0x00, 0xB0, 0x04}));
}

// Offset 40 is the fixed part's first field, its signature: 6 header bytes plus "VS_VERSION_INFO"
// and its NUL (16 units, 32 bytes) make 38, rounded up to 40.
TEST(VersionResource, FixedPartIsRefusedWithoutItsSignature) {
  std::vector<std::uint8_t> bytes = pack::BuildVersionResource({}, {});
  EXPECT_TRUE(pack::ReadFixedVersion(bytes).has_value());
  bytes[40] ^= 0xFF;
  EXPECT_FALSE(pack::ReadFixedVersion(bytes).has_value());
  // A buffer of zeros is long enough but has no signature, so it is refused as well.
  EXPECT_FALSE(pack::ReadFixedVersion(std::vector<std::uint8_t>(60, 0)).has_value());
}

}  // namespace
