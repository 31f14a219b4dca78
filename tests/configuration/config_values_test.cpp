// Fitting GBK texts into fixed-width fields.
#include <gtest/gtest.h>

#include "configuration/config_values.h"

namespace {

using configuration::FitGbk;
using configuration::IsValidGbk;

TEST(ConfigValues, FittingNeverSplitsADoubleByteCharacter) {
  // "\xC9\xF1\xBB\xB0" is two GBK characters (4 bytes).
  const struct {
    std::string text;
    std::size_t room;
    std::string fitted;
  } cases[] = {
      {"abcdef", 6, "abcdef"},
      {"abcdef", 3, "abc"},
      {"\xC9\xF1\xBB\xB0", 4, "\xC9\xF1\xBB\xB0"},
      {"\xC9\xF1\xBB\xB0", 3, "\xC9\xF1"},
      {"a\xC9\xF1", 2, "a"},
      {"ab\xC9\xF1", 3, "ab"},
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FitGbk(c.text, c.room), c.fitted) << c.text << " in " << c.room;
}

TEST(ConfigValues, GbkValidity) {
  std::size_t bad = 0;
  EXPECT_TRUE(IsValidGbk("plain [text] = 1"));
  EXPECT_TRUE(IsValidGbk("\xC9\xF1\xBB\xB0\xB4\xAB\xCB\xB5"));
  EXPECT_FALSE(IsValidGbk("ab\x80", &bad));
  EXPECT_EQ(bad, 2u);
  EXPECT_FALSE(IsValidGbk("\xC9", &bad));      // cut-off character
  EXPECT_FALSE(IsValidGbk("\xC9\x7F", &bad));  // 0x7F is never a trail byte
  EXPECT_FALSE(IsValidGbk("\xE7\x81\xAB", &bad));  // UTF-8 "火": one GBK pair, then a cut-off one
  EXPECT_EQ(bad, 2u);
}

}  // namespace
