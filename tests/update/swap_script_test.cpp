// The swap scripts: the batch file's bytes, and the shell script run for real by /bin/sh.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "update/swap_script.h"

namespace {

namespace fs = std::filesystem;

TEST(BatchSwapScript, TheExampleByteForByte) {
  const std::string expected =
      "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
      "rename \"C:\\\\Games\\\\Launcher.exe\" \"Launcher_back_up.exe\"\r\n"
      "rename  \"C:\\\\Games\\\\42Launcher_new.exe\" \"Launcher.exe\"\r\n"
      "\"C:\\\\Games\\\\Launcher.exe\"\r\n";
  EXPECT_EQ(update::BatchSwapScript("C:\\Games\\Launcher.exe", "C:\\Games\\42Launcher_new.exe", true), expected);
}

TEST(BatchSwapScript, OtherNamesBlanksPercentAndNoRestart) {
  const std::string script =
      update::BatchSwapScript("D:\\My Games\\100%\\Game.exe", "D:\\My Games\\100%\\-7Game.exe", false);
  EXPECT_EQ(script,
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"D:\\\\My Games\\\\100%%\\\\Game.exe\" \"Launcher_back_up.exe\"\r\n"
            "rename  \"D:\\\\My Games\\\\100%%\\\\-7Game.exe\" \"Game.exe\"\r\n");
}

class ShellSwapScript : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("swap-script-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "it's here");
    base_ = dir_ / "it's here";
  }
  void TearDown() override { fs::remove_all(dir_); }

  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Runs the script with /bin/sh; answers its exit status.
  int Run(const std::string& script) {
    const fs::path file = base_ / "Launcher_update.sh";
    Write(file, script);
    // The path holds a quote of its own: it goes through the environment.
    ::setenv("SWAP_SCRIPT", file.c_str(), 1);
    const int status = std::system("/bin/sh \"$SWAP_SCRIPT\" >/dev/null 2>&1");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  fs::path base_;
};

TEST_F(ShellSwapScript, ReplacesTheExecutableAndKeepsTheBackup) {
  const fs::path executable = base_ / "launcher";
  const fs::path download = base_ / "-12launcher";
  const fs::path backup = base_ / "Launcher_back_up";
  Write(executable, "old");
  Write(download, "new");
  EXPECT_EQ(Run(update::ShellSwapScript(executable, download, backup, false)), 0);
  EXPECT_EQ(Read(executable), "new");
  EXPECT_EQ(Read(backup), "old");
  EXPECT_FALSE(fs::exists(download));
  EXPECT_EQ(fs::status(executable).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

TEST_F(ShellSwapScript, RestartRunsTheNewFileInPlaceOfTheScript) {
  const fs::path executable = base_ / "launcher $(touch pwned)";
  const fs::path download = base_ / "7launcher";
  const fs::path backup = base_ / "Launcher_back_up";
  const fs::path started = base_ / "started";
  Write(executable, "#!/bin/sh\necho old > '" + started.string() + "'\n");
  Write(download, "#!/bin/sh\necho new >\"$(dirname \"$0\")/started\"\n");
  EXPECT_EQ(Run(update::ShellSwapScript(executable, download, backup, true)), 0);
  EXPECT_EQ(Read(started), "new\n");
  EXPECT_FALSE(fs::exists(base_ / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(ShellSwapScript, AFailedPlacementPutsTheOldFileBack) {
  const fs::path executable = base_ / "launcher";
  const fs::path download = base_ / "gone";  // vanished before the script ran
  const fs::path backup = base_ / "Launcher_back_up";
  Write(executable, "old");
  EXPECT_NE(Run(update::ShellSwapScript(executable, download, backup, true)), 0);
  EXPECT_EQ(Read(executable), "old");
}

}  // namespace
