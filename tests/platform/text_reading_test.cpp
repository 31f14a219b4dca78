// Numbers and web addresses read out of plain text: configuration values (no blanks),
// version files and page calls (atoi's way, blanks first).
#include <gtest/gtest.h>

#include "platform/text_reading.h"

namespace {

// Reading stops at the first character after an optional sign that is not a digit, and a leading
// blank already counts as one, so " 12" gives 0 and "1 2" gives 1; digits past the int32 range
// clamp, "99999999999" to 2147483647.
TEST(ReadDecimal, SignAndDigitsWithoutBlanks) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},     {"12px", 12},   {"8080x", 8080},        {"abc", 0},           {"", 0},
      {"-5", -5},     {"+7", 7},      {"-", 0},               {"x12", 0},           {"16777215", 16777215},
      {"00042", 42},  {"1 2", 1},     {" 12", 0},     {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ReadDecimal(c.text), c.value) << c.text;
}

// Blanks, tabs and newlines are skipped before the sign, so "\t\n+6x" gives 6, but a blank between
// sign and digit gives 0; "2147483648" clamps to 2147483647 rather than wrapping.
TEST(ReadDecimalLikeAtoi, ReadsAsTheCLibraryDoes) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"7", 7},           {" 1", 1},          {"\t\n+6x", 6},   {"-2", -2},         {"10", 10},
      {"", 0},            {"x7", 0},          {"- 1", 0},       {"07", 7},          {"4.9", 4},
      {"2147483647", 2147483647},             {"2147483648", 2147483647},           {"-2147483648", -2147483647 - 1},
      {"99999999999999999999", 2147483647},   {"-99999999999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ReadDecimalLikeAtoi(c.text), c.value) << '"' << c.text << '"';
}

// Only http or https at the very start, in any case and followed by both slashes, passes, even
// with nothing after the slashes.
TEST(IsWebAddress, HttpAndHttpsWithTheirSlashesInAnyCase) {
  for (const char* yes : {"http://a", "https://a/b", "HTTP://A", "HtTpS://"}) {
    EXPECT_TRUE(platform::IsWebAddress(yes)) << yes;
  }
  for (const char* no : {"", "http:", "http:/a", "http:a", "ftp://a", "about:blank", " http://a", "file:///x"}) {
    EXPECT_FALSE(platform::IsWebAddress(no)) << no;
  }
}

}  // namespace
