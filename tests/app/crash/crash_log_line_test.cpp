// The crash handler's log line, made without allocating: the same text LogEvent writes.
#include <gtest/gtest.h>

#include <string>

#include "platform/product_log.h"

namespace {

TEST(CrashLogLine, TimestampIsWrittenByHandInTheLogsFormat) {
  const struct {
    int year, month, day, hour, minute, second;
    const char* text;
  } cases[] = {
      {2026, 12, 17, 1, 2, 3, "2026-12-17 01:02:03"},
      {1970, 1, 1, 0, 0, 0, "1970-01-01 00:00:00"},
      {999, 9, 9, 23, 59, 59, "0999-09-09 23:59:59"},
      // Out of range: clamped to the digits, never longer than the stamp's room.
      {12345, 123, -1, 100, 60, 61, "9999-99-00 99:60:61"},
  };
  for (const auto& c : cases) {
    char text[platform::kLogTimestampSize];
    platform::FormatLogTimestamp(c.year, c.month, c.day, c.hour, c.minute, c.second, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(CrashLogLine, IsLogLineWithItsLineEnd) {
  const struct {
    const char* what;
    const char* why;
  } cases[] = {
      {"crash dump written", "/home/p/launcher-20261217-010203-0.dmp"},
      {"crash dump incomplete", "C:\\Games\\Launcher-20261217-010203-1.dmp"},
      {"crash dump written", ""},
      // A path with a line end in it cannot start a forged line.
      {"crash dump written", "/tmp/a\nT forged\x7f"},
      {"crash dump written", "/tmp/\xE4\xB8\xAD\xE6\x96\x87.dmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string expected = platform::LogLine("2026-12-17 01:02:03", c.what, c.why) + "\n";
    char line[256];
    EXPECT_EQ(platform::LogLineInto(line, sizeof line, "2026-12-17 01:02:03", c.what, c.why), expected.size());
    EXPECT_EQ(std::string(line), expected);
  }
}

TEST(CrashLogLine, ALineThatDoesNotFitIsNotWrittenAtAll) {
  const std::string whole = "T crash dump written: /d.dmp\n";
  for (const std::size_t capacity : {whole.size() + 1, whole.size(), whole.size() - 1, std::size_t{2}}) {
    SCOPED_TRACE(capacity);
    char line[64];
    const std::size_t length = platform::LogLineInto(line, capacity, "T", "crash dump written", "/d.dmp");
    if (capacity > whole.size()) {
      EXPECT_EQ(length, whole.size());
      EXPECT_EQ(std::string(line), whole);
    } else {
      EXPECT_EQ(length, 0u);
      EXPECT_STREQ(line, "");  // never a cut line without its end
    }
  }
}

}  // namespace
