// The product's log: where it lives, what a line holds, and that it stays bounded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/product_log.h"
#include "tests/support/test_files.h"

namespace {

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) setenv(name, value, 1); else unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (had_) setenv(name_, old_.c_str(), 1); else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(ProductLog, LineIsTimeWhatWhyWithControlCharactersBlanked) {
  EXPECT_EQ(platform::LogLine("2026-01-02 03:04:05", "update refused", "signature invalid"),
            "2026-01-02 03:04:05 update refused: signature invalid");
  EXPECT_EQ(platform::LogLine("T", "start", ""), "T start");
  // A server's or page's text cannot start a line of its own.
  EXPECT_EQ(platform::LogLine("T", "page failed", "x\r\nT forged\x7f"), "T page failed: x  T forged ");
}

// Text a version file or a page hands over cannot forge a line for any reader: not for
// one that splits at C1 controls (NEL, U+0085) or at Unicode's line and paragraph
// separators. Each such character becomes one blank; other text, multi-byte or not, stays.
TEST(ProductLog, EveryControlCharacterIsBlankedInBothWaysOfWritingALine) {
  const struct {
    const char* what;
    std::string why;
    std::string logged;
  } cases[] = {
      {"C0 and DEL", "a\r\nT forged\x7f\x1b[31m", "a  T forged  [31m"},
      {"C1: NEL, CSI, the first and the last", "a\xc2\x85T forged\xc2\x9b" "31m\xc2\x80\xc2\x9f", "a T forged 31m  "},
      {"line and paragraph separators", "a\xe2\x80\xa8T forged\xe2\x80\xa9T", "a T forged T"},
      {"at the very end", "a\xe2\x80\xa9", "a "},
      {"next to the controls, kept", "\xc2\xa0 \xc2\x7f \xe2\x80\xa7 \xe2\x80\xaa \xe4\xb8\xad\xe6\x96\x87 \xc3\xa9",
       "\xc2\xa0 \xc2  \xe2\x80\xa7 \xe2\x80\xaa \xe4\xb8\xad\xe6\x96\x87 \xc3\xa9"},
      {"a sequence cut short is no control", "a\xc2", "a\xc2"},
  };
  for (const auto& c : cases) {
    const std::string expected = "T update 1.30 refused: " + c.logged;
    EXPECT_EQ(platform::LogLine("T", "update 1.30 refused", c.why), expected) << c.what;
    char buffer[256];
    ASSERT_EQ(platform::LogLineInto(buffer, sizeof buffer, "T", "update 1.30 refused", c.why.c_str()),
              expected.size() + 1)
        << c.what;
    EXPECT_EQ(std::string(buffer), expected + "\n") << c.what;
    // The same text in the first part of the line.
    EXPECT_EQ(platform::LogLine("T", c.why, ""), "T " + c.logged) << c.what;
  }
}

TEST(ProductLog, LivesUnderTheStateDirectoryOfTheProgramsName) {
  EXPECT_EQ(platform::ProductLogPathFor("/s", "MyGame"), "/s/MyGame/launcher.log");
  EXPECT_EQ(platform::ProductLogPathFor("", "MyGame"), "");
  const struct {
    const char* xdg;
    const char* home;
    const char* base;
  } cases[] = {
      {"/state", "/home/p", "/state"},
      {nullptr, "/home/p", "/home/p/.local/state"},
      {"relative/state", "/home/p", "/home/p/.local/state"},  // relative values are ignored
      {"", "/home/p", "/home/p/.local/state"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    ScopedEnvironment xdg("XDG_STATE_HOME", c.xdg);
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(platform::UserStateDirectory(), c.base) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(ProductLog, KeepsOnePreviousFileAndStaysUnderItsLimit) {
  testing_support::TempDir state;
  ScopedEnvironment xdg("XDG_STATE_HOME", state.path().c_str());
  const std::string path = platform::ProductLogPath();
  ASSERT_EQ(path.rfind(state.path().string(), 0), 0u) << path;

  platform::LogEvent("first event");
  ASSERT_TRUE(std::filesystem::exists(path)) << "the log's directories are made on first use";
  const std::string why(1000, 'x');
  for (int i = 0; i < 2200; ++i) platform::LogEvent("event", why);  // about 2.2 MiB in all

  ASSERT_TRUE(std::filesystem::exists(path + ".1"));
  EXPECT_LE(std::filesystem::file_size(path), platform::kProductLogLimit);
  EXPECT_LE(std::filesystem::file_size(path + ".1"), platform::kProductLogLimit);
  EXPECT_GT(std::filesystem::file_size(path + ".1"), platform::kProductLogLimit - 2000);
  // The first event has rotated out of both files: only one previous file is kept.
  EXPECT_EQ(testing_support::ReadFile(path + ".1").find("first event"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
}

}  // namespace
