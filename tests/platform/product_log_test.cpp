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
