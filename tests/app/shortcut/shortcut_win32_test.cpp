// Shell links through the Win32 backend: written and read back with wide paths, the scan
// over a directory of them (first file, exact comparison, the limit), and the start-up
// step's decisions.
//
// Wine's link object keeps a link's target in the ANSI code page only (Windows keeps it in
// UTF-16 as well), so targets here are ASCII; names of links and folders are not.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/desktop_shortcut.h"
#include "platform/shortcut.h"
#include "platform/win32/wide.h"

namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

class LinkDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, base), 0u);
    directory_ = Narrow(base) + "shortcut-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryW(Widen(directory_).c_str(), nullptr));
  }
  void TearDown() override {
    for (const std::string& name : Files()) DeleteFileW(Widen(directory_ + "\\" + name).c_str());
    RemoveDirectoryW(Widen(directory_).c_str());
  }

  std::string Path(const std::string& name) const { return directory_ + "\\" + name; }
  void Link(const std::string& name, const std::string& target) const {
    platform::CreateShortcut(target, Path(name), nullptr);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW(Widen(directory_ + "\\*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = Narrow(found.cFileName);
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Target(const std::string& name) const {
    const platform::ShortcutSession session;
    std::string target;
    return platform::ResolveShortcut(Path(name), target) ? target : "<unreadable>";
  }
  // The shortcut files in the order the system lists them.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    platform::ListShortcutFiles(directory_, [&](const std::string& name) {
      names.push_back(name);
      return true;
    });
    return names;
  }

  std::string directory_;
  const std::string program_ = "C:\\Program Files\\Test Game\\Launcher.exe";
};

TEST_F(LinkDirectory, WrittenAndReadBackWithAnyCharacters) {
  Link("测试游戏.lnk", program_);
  Link("plain.lnk", "C:\\Games\\Game.exe");
  EXPECT_EQ(Files(), (std::vector<std::string>{"plain.lnk", "测试游戏.lnk"}));
  EXPECT_EQ(Target("测试游戏.lnk"), program_);
  EXPECT_EQ(Target("plain.lnk"), "C:\\Games\\Game.exe");
  // Replacing a file of the same name.
  Link("plain.lnk", program_);
  EXPECT_EQ(Target("plain.lnk"), program_);
  EXPECT_EQ(Target("missing.lnk"), "<unreadable>");
}

TEST_F(LinkDirectory, AFailedWriteLeavesNothing) {
  Link("bad:name?.lnk", program_);
  Link("missing\\sub.lnk", program_);
  EXPECT_TRUE(Files().empty());
}

TEST_F(LinkDirectory, FindsItsProgramUnderAnyNameAndExactlyOnly) {
  Link("other.lnk", "C:\\Games\\Other.exe");
  Link("whatever.lnk", program_);
  EXPECT_TRUE(app::FindShortcutTo(program_, directory_));
  // Letter case counts.
  EXPECT_FALSE(app::FindShortcutTo("C:\\Program Files\\Test Game\\launcher.exe", directory_));
  EXPECT_FALSE(app::FindShortcutTo(program_, directory_ + "\\missing"));
}

TEST_F(LinkDirectory, TheFirstListedFileCounts) {
  Link("a.lnk", "C:\\Games\\Other.exe");
  Link("b.lnk", "C:\\Games\\Other.exe");
  const std::string first = Listed().front();
  Link(first, program_);
  EXPECT_TRUE(app::FindShortcutTo(program_, directory_));
}

TEST_F(LinkDirectory, GivesUpAfterTheFirstAndAThousandMore) {
  Link("link0.lnk", "C:\\Games\\Other.exe");
  for (int i = 1; i < 1004; ++i) {
    ASSERT_TRUE(CopyFileW(Widen(Path("link0.lnk")).c_str(), Widen(Path("link" + std::to_string(i) + ".lnk")).c_str(), TRUE));
  }
  const std::vector<std::string> listed = Listed();
  ASSERT_EQ(listed.size(), 1004u);
  // Ours at a position of the listing (0 is the first file): found when it is the first
  // file or one of the thousand after it.
  Link(listed[1001], program_);
  EXPECT_TRUE(app::FindShortcutTo(program_, directory_));
  Link(listed[1001], "C:\\Games\\Other.exe");
  Link(listed[1002], program_);
  EXPECT_FALSE(app::FindShortcutTo(program_, directory_));
}

TEST_F(LinkDirectory, StartUpStep) {
  app::MakeDesktopShortcut(program_, directory_, directory_, "");
  EXPECT_TRUE(Files().empty());
  app::MakeDesktopShortcut(program_, directory_, "C:\\elsewhere", "");
  EXPECT_EQ(Files(), std::vector<std::string>{"Launcher.lnk"});
  app::MakeDesktopShortcut(program_, directory_, "C:\\elsewhere", "游戏");
  EXPECT_EQ(Files(), std::vector<std::string>{"Launcher.lnk"});
}

TEST(ShortcutName, FromInitnameElseFromTheProgramsFileName) {
  EXPECT_EQ(app::ShortcutFileName("", "C:\\Games\\Launcher.exe"), "Launcher.lnk");
  EXPECT_EQ(app::ShortcutFileName("", "C:\\Games.v2\\Launcher"), "Launcher.lnk");
  EXPECT_EQ(app::ShortcutFileName("测试游戏", "C:\\Games\\Launcher.exe"), "测试游戏.lnk");
  EXPECT_EQ(app::ShortcutFileName("a\\b", "C:\\Games\\Launcher.exe"), "");
  EXPECT_EQ(app::ShortcutFileName("a:b", "C:\\Games\\Launcher.exe"), "");
}

}  // namespace
