// The desktop shortcut on a real directory with the Linux backend: the name rule, the scan
// (first file, the limit, exact comparison) and the start-up step's decisions.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/desktop_shortcut.h"
#include "platform/linux/desktop_entry.h"
#include "platform/shortcut.h"

namespace {

namespace fs = std::filesystem;

class ShortcutDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/shortcut-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  // A shortcut written as someone else would, pointing at `program`.
  void Entry(const std::string& name, const std::string& program) const {
    std::ofstream(directory_ + "/" + name) << platform::desktop_entry::Compose("x", program, nullptr).value();
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(directory_)) names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Target(const std::string& name) const {
    std::string target;
    const platform::ShortcutSession session;
    return platform::ResolveShortcut(directory_ + "/" + name, target) ? target : "<unreadable>";
  }

  std::string directory_;
  const std::string program_ = "/opt/My Game/launcher";
};

TEST_F(ShortcutDirectory, FindsItsProgramAmongOtherFilesWhateverTheirNames) {
  Entry("a-first.desktop", "/usr/bin/other");
  Entry("m-ours-under-any-name.desktop", program_);
  Entry("z-last.desktop", "/usr/bin/another");
  std::ofstream(directory_ + "/readme.txt") << "Exec=" << program_;
  EXPECT_TRUE(app::FindShortcutTo(program_, directory_));
  EXPECT_FALSE(app::FindShortcutTo("/opt/My Game/other", directory_));
  // Letter case counts, and so does every byte.
  EXPECT_FALSE(app::FindShortcutTo("/opt/my game/launcher", directory_));
  EXPECT_FALSE(app::FindShortcutTo("/opt/My Game/launche", directory_));
}

TEST_F(ShortcutDirectory, TheFirstFileListedCounts) {
  Entry("a.desktop", program_);
  Entry("b.desktop", "/usr/bin/other");
  EXPECT_TRUE(app::FindShortcutTo(program_, directory_));
}

TEST_F(ShortcutDirectory, NothingFoundInAMissingDirectoryOrWithoutATarget) {
  Entry("a.desktop", program_);
  EXPECT_FALSE(app::FindShortcutTo(program_, directory_ + "/missing"));
  EXPECT_FALSE(app::FindShortcutTo(program_, ""));
  EXPECT_FALSE(app::FindShortcutTo("", directory_));
}

// Runs the scan in a child process that a stuck scan cannot outlive: answers 1 found, 0 not
// found, -1 the scan never ended.
int ScanInChild(const std::string& program, const std::string& directory) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(30);
    _exit(app::FindShortcutTo(program, directory) ? 1 : 0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(ShortcutDirectory, AFifoNamedLikeAnEntryIsPassedOverWithoutWaiting) {
  // Its reader would get our program's entry and then wait for more: the test keeps the
  // writing end open.
  const std::string fifo = directory_ + "/a-fifo.desktop";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string entry = platform::desktop_entry::Compose("x", program_, nullptr).value_or("");
  ASSERT_FALSE(entry.empty());
  ASSERT_EQ(write(writer, entry.data(), entry.size()), static_cast<ssize_t>(entry.size()));
  EXPECT_EQ(ScanInChild(program_, directory_), 0);
  // The scan goes on past it.
  Entry("b-ours.desktop", program_);
  EXPECT_EQ(ScanInChild(program_, directory_), 1);
  close(writer);
}

TEST_F(ShortcutDirectory, GivesUpAfterTheFirstAndAThousandMore) {
  // Listed in name order: ours at position `position` (0 is the first file).
  struct Case {
    int position;
    bool found;
  };
  for (const Case& c : {Case{1001, true}, Case{1002, false}, Case{1003, false}}) {
    fs::remove_all(directory_);
    fs::create_directory(directory_);
    for (int i = 0; i <= c.position; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%05d.desktop", i);
      Entry(name, i == c.position ? program_ : "/usr/bin/other");
    }
    EXPECT_EQ(app::FindShortcutTo(program_, directory_), c.found) << c.position;
  }
}

TEST_F(ShortcutDirectory, WrittenWholeExecutableAndReplacingAFileOfItsName) {
  Entry("Game.desktop", "/usr/bin/other");
  platform::CreateShortcut(program_, directory_ + "/Game.desktop", nullptr);
  EXPECT_EQ(Files(), std::vector<std::string>{"Game.desktop"});  // no temporary file left
  EXPECT_EQ(Target("Game.desktop"), program_);
  struct stat status{};
  ASSERT_EQ(stat((directory_ + "/Game.desktop").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0755u);
  // A directory that is not there: nothing anywhere.
  platform::CreateShortcut(program_, directory_ + "/missing/Game.desktop", nullptr);
  EXPECT_EQ(Files(), std::vector<std::string>{"Game.desktop"});
}

TEST(ShortcutName, FromInitnameElseFromTheProgramsFileName) {
  struct Case {
    const char* initname;
    const char* program;
    const char* name;
  };
  const Case cases[] = {
      {"", "/opt/game/launcher", "launcher.desktop"},
      {"", "/opt/game/my.launcher.bin", "my.launcher.desktop"},
      {"", "/opt/game.d/launcher", "launcher.desktop"},
      {"测试游戏", "/opt/game/launcher", "测试游戏.desktop"},
      {"My Game", "/opt/game/launcher.bin", "My Game.desktop"},
      // Names that would put the file elsewhere give no shortcut.
      {"../escape", "/opt/game/launcher", ""},
      {"sub/dir", "/opt/game/launcher", ""},
      {"..", "/opt/game/launcher", ""},
      {"", "/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::ShortcutFileName(c.initname, c.program), c.name) << c.initname;
}

TEST_F(ShortcutDirectory, StartUpStep) {
  // Started from the desktop directory itself: nothing looked for, nothing made.
  app::MakeDesktopShortcut(program_, directory_, directory_, "Game");
  EXPECT_TRUE(Files().empty());
  app::MakeDesktopShortcut(program_, directory_, "/somewhere/else", "Game");
  EXPECT_EQ(Files(), std::vector<std::string>{"Game.desktop"});
  // Once there, under whatever name, no second one.
  fs::rename(directory_ + "/Game.desktop", directory_ + "/renamed.desktop");
  app::MakeDesktopShortcut(program_, directory_, "/somewhere/else", "Game");
  EXPECT_EQ(Files(), std::vector<std::string>{"renamed.desktop"});
  // A name that cannot be a file name of its own: none.
  fs::remove(directory_ + "/renamed.desktop");
  app::MakeDesktopShortcut(program_, directory_, "/somewhere/else", "../Game");
  EXPECT_TRUE(Files().empty());
  EXPECT_FALSE(fs::exists(fs::path(directory_).parent_path() / "Game.desktop"));
}

}  // namespace
