// The swap scripts: the batch file's bytes, and the shell script run for real by /bin/sh.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "update/swap_script.h"

namespace {

namespace fs = std::filesystem;

TEST(BatchSwapScript, WithRestartByteForByte) {
  EXPECT_EQ(update::BatchSwapScript(true),
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "set \"LAUNCHER_SWAP_RESULT=no-download\"\r\n"
            "if not exist \"%LAUNCHER_SWAP_DOWNLOAD%\" goto kept\r\n"
            "set \"LAUNCHER_SWAP_RESULT=executable-kept\"\r\n"
            "rename \"%LAUNCHER_SWAP_EXECUTABLE%\" \"Launcher_back_up.exe\"\r\n"
            "if exist \"%LAUNCHER_SWAP_EXECUTABLE%\" goto kept\r\n"
            "set \"LAUNCHER_SWAP_RESULT=download-not-placed\"\r\n"
            "rename  \"%LAUNCHER_SWAP_DOWNLOAD%\" \"%LAUNCHER_SWAP_NAME%\"\r\n"
            "if not exist \"%LAUNCHER_SWAP_EXECUTABLE%\" goto restore\r\n"
            "set \"LAUNCHER_SWAP_RESULT=installed\"\r\n"
            "\"%LAUNCHER_SWAP_EXECUTABLE%\"\r\n"
            "goto :eof\r\n"
            ":restore\r\n"
            "rename \"%LAUNCHER_SWAP_BACKUP%\" \"%LAUNCHER_SWAP_NAME%\"\r\n"
            ":kept\r\n"
            "\"%LAUNCHER_SWAP_EXECUTABLE%\"\r\n");
}

TEST(BatchSwapScript, WithoutRestartNothingStartsAndNothingIsTold) {
  EXPECT_EQ(update::BatchSwapScript(false),
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "if not exist \"%LAUNCHER_SWAP_DOWNLOAD%\" goto kept\r\n"
            "rename \"%LAUNCHER_SWAP_EXECUTABLE%\" \"Launcher_back_up.exe\"\r\n"
            "if exist \"%LAUNCHER_SWAP_EXECUTABLE%\" goto kept\r\n"
            "rename  \"%LAUNCHER_SWAP_DOWNLOAD%\" \"%LAUNCHER_SWAP_NAME%\"\r\n"
            "if not exist \"%LAUNCHER_SWAP_EXECUTABLE%\" goto restore\r\n"
            "goto :eof\r\n"
            ":restore\r\n"
            "rename \"%LAUNCHER_SWAP_BACKUP%\" \"%LAUNCHER_SWAP_NAME%\"\r\n"
            ":kept\r\n");
}

// The paths reach the script unchanged (no escaping: a variable's value is not expanded
// again); the name and the backup come from the executable's path.
TEST(BatchSwapScript, VariablesForOtherNamesBlanksAndPercent) {
  using Variables = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(update::BatchSwapVariables("C:\\Games\\Launcher.exe", "C:\\Games\\42Launcher_new.exe"),
            (Variables{{"LAUNCHER_SWAP_EXECUTABLE", "C:\\Games\\Launcher.exe"},
                       {"LAUNCHER_SWAP_DOWNLOAD", "C:\\Games\\42Launcher_new.exe"},
                       {"LAUNCHER_SWAP_NAME", "Launcher.exe"},
                       {"LAUNCHER_SWAP_BACKUP", "C:\\Games\\Launcher_back_up.exe"}}));
  EXPECT_EQ(update::BatchSwapVariables("D:\\My Games\\100%\\Game.exe", "D:\\My Games\\100%\\-7Game.exe"),
            (Variables{{"LAUNCHER_SWAP_EXECUTABLE", "D:\\My Games\\100%\\Game.exe"},
                       {"LAUNCHER_SWAP_DOWNLOAD", "D:\\My Games\\100%\\-7Game.exe"},
                       {"LAUNCHER_SWAP_NAME", "Game.exe"},
                       {"LAUNCHER_SWAP_BACKUP", "D:\\My Games\\100%\\Launcher_back_up.exe"}}));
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

// Whatever goes wrong, the executable's path holds a program afterwards; with a restart,
// the program there is started and told the outcome.
TEST_F(ShellSwapScript, EveryFailureKeepsTheOldProgramAndRestartsIt) {
  enum class Fault { none, downloadMissing, executableNotRenamed, placementFails };
  const struct {
    const char* name;
    Fault fault;
    const char* program;  // what the executable's path holds afterwards
    const char* outcome;
  } cases[] = {
      {"installed", Fault::none, "new", "installed"},
      {"download missing", Fault::downloadMissing, "old", "no-download"},
      {"executable not renamed", Fault::executableNotRenamed, "old", "executable-kept"},
      {"placement fails", Fault::placementFails, "old", "download-not-placed"},
  };
  for (const auto& c : cases) {
    for (const bool restart : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (restart ? ", restart" : ", no restart"));
      fs::remove_all(base_);
      fs::create_directories(base_ / "bin");
      const fs::path executable = base_ / "launcher";
      const fs::path download = base_ / "-3launcher";
      // The backup's directory is missing when the executable cannot be renamed.
      const fs::path backup =
          c.fault == Fault::executableNotRenamed ? base_ / "gone" / "Launcher_back_up" : base_ / "Launcher_back_up";
      const fs::path started = base_ / "started";
      const auto program = [&](const char* name) {
        return "#!/bin/sh\necho " + std::string(name) + " \"$LAUNCHER_SWAP_RESULT\" > \"" + started.string() + "\"\n";
      };
      Write(executable, program("old"));
      fs::permissions(executable, fs::perms::owner_all);
      if (c.fault != Fault::downloadMissing) Write(download, program("new"));
      // A placement that fails: chmod answers an error.
      const std::string path = ::getenv("PATH");
      if (c.fault == Fault::placementFails) {
        Write(base_ / "bin" / "chmod", "#!/bin/sh\nexit 1\n");
        fs::permissions(base_ / "bin" / "chmod", fs::perms::owner_all);
        ::setenv("PATH", ((base_ / "bin").string() + ":" + path).c_str(), 1);
      }
      const int status = Run(update::ShellSwapScript(executable, download, backup, restart));
      ::setenv("PATH", path.c_str(), 1);

      EXPECT_EQ(Read(executable), program(c.program));
      if (c.fault == Fault::none) {
        EXPECT_EQ(Read(backup), program("old"));
      } else {
        EXPECT_FALSE(fs::exists(backup));
        EXPECT_EQ(fs::exists(download), c.fault != Fault::downloadMissing);
      }
      if (restart) {
        EXPECT_EQ(Read(started), c.program + std::string(" ") + c.outcome + "\n");
      } else {
        EXPECT_FALSE(fs::exists(started));
        EXPECT_EQ(status == 0, c.fault == Fault::none) << status;
      }
    }
  }
}

}  // namespace
