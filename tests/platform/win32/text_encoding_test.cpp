// GBK configuration text converted to UTF-8 through the system's code page 936, whatever
// the system's own code page is.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"

namespace {

TEST(GbkToUtf8, ConvertsThroughCodePage936) {
  const struct {
    const char* name;
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"empty", "", ""},
      {"ASCII", "linkCount=1", "linkCount=1"},
      {"two characters", "\xD6\xD0\xCE\xC4", "中文"},
      {"start-up caption", "\xC6\xF4\xB6\xAF\xCA\xA7\xB0\xDC", "启动失败"},
      {"mixed with ASCII", "abc\xD6\xD0\xCE\xC4" "def", "abc中文def"},
      {"GBK beyond GB2312", "\xE9\x46", "镕"},
      {"euro sign of code page 936", "\x80", "€"},
      {"full-width comma", "\xA3\xAC", "，"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8) << c.name;
  }
}

TEST(GbkToUtf8, BytesThatAreNotGbkBecomeReplacementCharacters) {
  const struct {
    const char* name;
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"lead byte at the end", "ab\xD6", "ab\xEF\xBF\xBD"},
      {"byte 0xFF", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"lead byte before ASCII keeps the ASCII", "\xD6" "0\xD6\xD0", "\xEF\xBF\xBD" "0中"},
      {"four-byte GB18030 sequence", "\x81\x30\x81\x30", "\xEF\xBF\xBD" "0\xEF\xBF\xBD" "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::GbkToUtf8(c.gbk), c.utf8) << c.name;
  }
}

}  // namespace
