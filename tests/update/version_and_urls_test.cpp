// Version numbers, server addresses, temporary names and the version file's first line.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "update/update_urls.h"
#include "update/version_line.h"
#include "update/version_number.h"

namespace {

using update::ParseVersion;
using update::VersionNumber;

// ParseVersion splits on dots, skips empty pieces and reads the first two as C integers: leading
// blanks and a sign are allowed, reading stops at the first non-digit, and values clamp to the int
// range. So "v1.2" gives 0 for "v1" and 2, "- 3.4" gives 0 then 4, and a missing minor is 0.
TEST(UpdateVersion, ParsesPiecesAsCIntegers) {
  const struct {
    const char* text;
    VersionNumber expected;
  } cases[] = {
      {"1.30", {1, 30}},
      {"1.4", {1, 4}},
      {"1.05", {1, 5}},
      {"2", {2, 0}},
      {"1.2.9", {1, 2}},
      {"", {0, 0}},
      {"..3..4.", {3, 4}},  // empty pieces are skipped
      {" 7. -2", {7, -2}},  // leading blanks, a sign
      {"+5.6beta", {5, 6}},
      {"v1.2", {0, 2}},
      {"\xEF\xBB\xBF" "2.0", {0, 0}},  // a byte-order mark is not a digit
      {"99999999999.-99999999999", {2147483647, -2147483647 - 1}},
      {"- 3.4", {0, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseVersion(c.text), c.expected) << '"' << c.text << '"';
  }
}

// IsNewer compares major first, then minor, as whole numbers. So 1.30 beats 1.4, while 1.5 and
// 1.05 are equal and neither is newer. A third piece is never read, so "1.2.9" is not newer than
// "1.2". Text starting with a byte-order mark parses to 0.0 and loses to 1.0.
TEST(UpdateVersion, ComparesComponentsAsWholeNumbers) {
  const struct {
    const char* remote;
    const char* local;
    bool newer;
  } cases[] = {
      {"1.30", "1.4", true},  {"1.4", "1.30", false}, {"1.30", "1.30", false}, {"1.5", "1.05", false},
      {"1.05", "1.5", false}, {"2", "1.2.9", true},   {"1.2.9", "1.2", false}, {"1.3", "1.2.9", true},
      {"0.1", "-1.5", true},  {"\xEF\xBB\xBF" "9.0", "1.0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update::IsNewer(ParseVersion(c.remote), ParseVersion(c.local)), c.newer)
        << c.remote << " against " << c.local;
  }
}

// IsVersionText accepts only digits, a dot, then digits, with each piece fitting a signed 32-bit
// int. A leading zero is refused unless the piece is a lone 0, as are signs, blanks, a trailing CR
// and any third piece. So "2147483647.2147483647" passes but "2147483648.0" fails.
TEST(UpdateVersion, HasOneWrittenForm) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"1.30", true},   {"0.9", true},     {"2.0", true},     {"0.0", true},      {"2147483647.2147483647", true},
      {"1.030", false}, {"01.30", false},  {"+1.30", false},  {"-1.30", false},   {"1.30abc", false},
      {"1.2.3", false}, {"v1.2", false},   {"2", false},      {"", false},        {"1.", false},
      {".5", false},    {"1..2", false},   {" 1.2", false},   {"1.2 ", false},    {"1.2\r", false},
      {"2147483648.0", false}, {"1.2-beta", false}, {"1,2", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update::IsVersionText(c.text), c.valid) << '"' << c.text << '"';
  }
}

TEST(UpdateUrls, BuildsServerAddresses) {
  const struct {
    const char* server;
    int port;
    const char* path;
    const char* url;
  } cases[] = {
      {"S", 8080, "/update/version.txt", "http://S:8080/update/version.txt"},
      {"http://S", 80, "/v.txt", "http://S:80/v.txt"},
      {"HTTP://S", 80, "/v.txt", "HTTP://S:80/v.txt"},
      {"http:/S", 80, "/v.txt", "http://http:/S:80/v.txt"},
      {"127.0.0.1", -1, "", "http://127.0.0.1:-1"},
      {"", 80, "/v.txt", ""},
      // TLS: the prefix kept, the default port becomes https's own, another port stays.
      {"https://S", 80, "/v.txt", "https://S:443/v.txt"},
      {"HTTPS://S", 80, "/v.txt", "HTTPS://S:443/v.txt"},
      {"https://S", 8443, "/v.txt", "https://S:8443/v.txt"},
      {"http://S", 443, "/v.txt", "http://S:443/v.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update::BuildUrl(c.server, c.port, c.path), c.url) << c.server;
  }
}

// FileNameOfPath keeps the text after the last slash or backslash, so a trailing separator leaves
// nothing.
TEST(UpdateUrls, FileNameOfServerPath) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/update/Launcher_new.exe", "Launcher_new.exe"},
      {"\\a/b\\c.txt", "c.txt"},
      {"plain.txt", "plain.txt"},
      {"/update/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(update::FileNameOfPath(c.path), c.name) << c.path;
}

// StampText prints the unsigned stamp as a signed 32-bit value: 4294967000 is 2^32 minus 296, so
// "-296". TemporaryName joins the directory, the platform separator, the stamp and only the file
// name of the server path.
TEST(UpdateUrls, TemporaryNamesCarryTheSignedStamp) {
  EXPECT_EQ(update::StampText(42), "42");
  EXPECT_EQ(update::StampText(2147483647u), "2147483647");
  EXPECT_EQ(update::StampText(2147483648u), "-2147483648");
  EXPECT_EQ(update::StampText(4294967295u), "-1");
  const std::string directory = "dir";
  const std::string stamp = update::StampText(4294967000u);
  const std::string separator(1, platform::kPathSeparator);
  EXPECT_EQ(update::TemporaryName(directory, stamp, "/a/version.txt"), "dir" + separator + "-296version.txt");
  // The same file name on both server paths gives the same temporary name.
  EXPECT_EQ(update::TemporaryName(directory, stamp, "/one/Launcher.exe"),
            update::TemporaryName(directory, stamp, "/two/Launcher.exe"));
}

// FirstVersionLine stops at the first CR, LF or NUL byte and keeps at most 126 bytes. So 127
// sevens give 126, and text that opens with CRLF gives an empty line.
TEST(UpdateVersionLine, FirstLineUpTo126Bytes) {
  const std::string long127(127, '7');
  const struct {
    std::string bytes;
    std::string line;
  } cases[] = {
      {"2.0\r\n1.0\r\n", "2.0"},
      {"2.0\n", "2.0"},
      {"2.0\r", "2.0"},
      {"", ""},
      {"\r\n3.0", ""},
      {std::string("1.\0" "5", 4), "1."},
      {long127, std::string(126, '7')},
      {std::string(125, '1') + "\n2", std::string(125, '1')},
  };
  for (const auto& c : cases) EXPECT_EQ(update::FirstVersionLine(c.bytes), c.line);
}

}  // namespace
