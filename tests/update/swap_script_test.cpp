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

// The lines of a batch script, each checked to end in CR LF.
std::vector<std::string> BatchLines(const std::string& script) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < script.size()) {
    const std::size_t end = script.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(script.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Where `line` stands among `lines`, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}

// What the command interpreter runs is checked under Wine; here, the order of the steps and
// what each outcome starts.
TEST(BatchSwapScript, StepsInOrderAndWhatEachOutcomeStarts) {
  for (const bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart" : "no restart");
    const std::vector<std::string> lines = BatchLines(update::BatchSwapScript(restart));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "@ping 127.0.0.1 -n 2 -w 1000 > nul ");
    const int away = IndexOf(lines, "rename \"%LAUNCHER_SWAP_EXECUTABLE%\" \"Launcher_back_up.exe\"");
    const int place = IndexOf(lines, "rename  \"%LAUNCHER_SWAP_DOWNLOAD%\" \"%LAUNCHER_SWAP_NAME%\"");
    const int done = IndexOf(lines, "goto :eof");
    const int restore = IndexOf(lines, ":restore");
    const int kept = IndexOf(lines, ":kept");
    ASSERT_TRUE(away > 0 && away < place && place < done && done < restore && restore < kept)
        << away << " " << place << " " << done << " " << restore << " " << kept;
    // Installed: the previous version, from the backup, watches the new one.
    const int watch = IndexOf(lines, "set \"LAUNCHER_SWAP_WATCH=%LAUNCHER_SWAP_EXECUTABLE%\"");
    const int backup = IndexOf(lines, "\"%LAUNCHER_SWAP_BACKUP%\"");
    // Not installed: no trial, and the program at the executable's path starts again.
    const int forget = IndexOf(lines, "if exist \"%LAUNCHER_SWAP_TRIAL%\" del \"%LAUNCHER_SWAP_TRIAL%\"");
    const int again = IndexOf(lines, "\"%LAUNCHER_SWAP_EXECUTABLE%\"");
    EXPECT_GT(forget, kept);
    if (restart) {
      EXPECT_TRUE(place < watch && watch < backup && backup < done) << watch << " " << backup;
      EXPECT_GT(again, forget);
      EXPECT_GT(IndexOf(lines, "set \"LAUNCHER_SWAP_RESULT=installed\""), place);
    } else {
      EXPECT_EQ(watch, -1);
      EXPECT_EQ(backup, -1);
      EXPECT_EQ(again, -1);
      for (const std::string& line : lines) EXPECT_EQ(line.find("LAUNCHER_SWAP_RESULT"), std::string::npos) << line;
    }
  }
}

// The paths reach the script unchanged (no escaping: a variable's value is not expanded
// again); the name and the backup come from the executable's path.
TEST(BatchSwapScript, VariablesForOtherNamesBlanksAndPercent) {
  using Variables = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(update::BatchSwapVariables("C:\\Games\\Launcher.exe", "C:\\Games\\42Launcher_new.exe",
                                       "C:\\Games\\Launcher_update.trial"),
            (Variables{{"LAUNCHER_SWAP_EXECUTABLE", "C:\\Games\\Launcher.exe"},
                       {"LAUNCHER_SWAP_DOWNLOAD", "C:\\Games\\42Launcher_new.exe"},
                       {"LAUNCHER_SWAP_NAME", "Launcher.exe"},
                       {"LAUNCHER_SWAP_BACKUP", "C:\\Games\\Launcher_back_up.exe"},
                       {"LAUNCHER_SWAP_TRIAL", "C:\\Games\\Launcher_update.trial"}}));
  EXPECT_EQ(update::BatchSwapVariables("D:\\My Games\\100%\\Game.exe", "D:\\My Games\\100%\\-7Game.exe",
                                       "D:\\My Games\\100%\\Launcher_update.trial"),
            (Variables{{"LAUNCHER_SWAP_EXECUTABLE", "D:\\My Games\\100%\\Game.exe"},
                       {"LAUNCHER_SWAP_DOWNLOAD", "D:\\My Games\\100%\\-7Game.exe"},
                       {"LAUNCHER_SWAP_NAME", "Game.exe"},
                       {"LAUNCHER_SWAP_BACKUP", "D:\\My Games\\100%\\Launcher_back_up.exe"},
                       {"LAUNCHER_SWAP_TRIAL", "D:\\My Games\\100%\\Launcher_update.trial"}}));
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

// The executable's path always names a program: the new file takes it with one rename,
// and the previous one stays as a hard link beside it.
TEST_F(ShellSwapScript, ReplacesTheExecutableInOneRenameAndKeepsTheBackup) {
  const fs::path executable = base_ / "launcher";
  const fs::path download = base_ / "-12launcher";
  const fs::path backup = base_ / "Launcher_back_up";
  const fs::path trial = base_ / "Launcher_update.trial";
  Write(executable, "old");
  Write(trial, "record");
  Write(download, "new");
  struct stat before {};
  ASSERT_EQ(::stat(executable.c_str(), &before), 0);
  EXPECT_EQ(Run(update::ShellSwapScript(executable, download, backup, trial, false)), 0);
  EXPECT_EQ(Read(executable), "new");
  EXPECT_EQ(Read(backup), "old");
  struct stat kept {};
  ASSERT_EQ(::stat(backup.c_str(), &kept), 0);
  EXPECT_EQ(kept.st_ino, before.st_ino) << "the backup is the previous file itself";
  EXPECT_FALSE(fs::exists(download));
  EXPECT_TRUE(fs::exists(trial)) << "the new version is on trial";
  EXPECT_EQ(fs::status(executable).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

// With a restart, the previous version (the backup) starts in place of the script, told
// which executable to watch; a path cannot inject a command.
TEST_F(ShellSwapScript, RestartStartsThePreviousVersionToWatchTheNewOne) {
  const fs::path executable = base_ / "launcher $(touch pwned)";
  const fs::path download = base_ / "7launcher";
  const fs::path backup = base_ / "Launcher_back_up";
  const fs::path started = base_ / "started";
  Write(executable, "#!/bin/sh\necho \"old $LAUNCHER_SWAP_RESULT $LAUNCHER_SWAP_WATCH\" >\"$(dirname \"$0\")/started\"\n");
  fs::permissions(executable, fs::perms::owner_all);
  Write(download, "#!/bin/sh\necho new >\"$(dirname \"$0\")/started\"\n");
  EXPECT_EQ(Run(update::ShellSwapScript(executable, download, backup, base_ / "Launcher_update.trial", true)), 0);
  EXPECT_EQ(Read(started), "old installed " + executable.string() + "\n");
  EXPECT_FALSE(fs::exists(base_ / "pwned"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// Whatever goes wrong, the executable's path holds a program afterwards; with a restart,
// the program there is started and told the outcome; the trial ends with the failure.
TEST_F(ShellSwapScript, EveryFailureKeepsTheOldProgramAndRestartsIt) {
  enum class Fault { none, downloadMissing, backupNotMade, placementFails };
  const struct {
    const char* name;
    Fault fault;
    const char* program;  // what the executable's path holds afterwards
    const char* outcome;
  } cases[] = {
      {"installed", Fault::none, "new", "installed"},
      {"download missing", Fault::downloadMissing, "old", "no-download"},
      {"backup not made", Fault::backupNotMade, "old", "executable-kept"},
      {"placement fails", Fault::placementFails, "old", "download-not-placed"},
  };
  for (const auto& c : cases) {
    for (const bool restart : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (restart ? ", restart" : ", no restart"));
      fs::remove_all(base_);
      fs::create_directories(base_ / "bin");
      const fs::path executable = base_ / "launcher";
      const fs::path download = base_ / "-3launcher";
      const fs::path trial = base_ / "Launcher_update.trial";
      // The backup's directory is missing when no backup can be made.
      const fs::path backup =
          c.fault == Fault::backupNotMade ? base_ / "gone" / "Launcher_back_up" : base_ / "Launcher_back_up";
      const fs::path started = base_ / "started";
      const auto program = [&](const char* name) {
        return "#!/bin/sh\necho " + std::string(name) + " \"$LAUNCHER_SWAP_RESULT\" > \"" + started.string() + "\"\n";
      };
      Write(executable, program("old"));
      fs::permissions(executable, fs::perms::owner_all);
      Write(trial, "record");
      if (c.fault != Fault::downloadMissing) Write(download, program("new"));
      // A placement that fails: chmod answers an error.
      const std::string path = ::getenv("PATH");
      if (c.fault == Fault::placementFails) {
        Write(base_ / "bin" / "chmod", "#!/bin/sh\nexit 1\n");
        fs::permissions(base_ / "bin" / "chmod", fs::perms::owner_all);
        ::setenv("PATH", ((base_ / "bin").string() + ":" + path).c_str(), 1);
      }
      const int status = Run(update::ShellSwapScript(executable, download, backup, trial, restart));
      ::setenv("PATH", path.c_str(), 1);

      EXPECT_EQ(Read(executable), program(c.program));
      EXPECT_EQ(fs::exists(trial), c.fault == Fault::none);
      if (c.fault == Fault::none || c.fault == Fault::placementFails) {
        EXPECT_EQ(Read(backup), program("old"));
      } else {
        EXPECT_FALSE(fs::exists(backup));
      }
      if (c.fault != Fault::none) {
        EXPECT_EQ(fs::exists(download), c.fault != Fault::downloadMissing);
      }
      if (restart) {
        // Installed: the backup (the old program) runs, to watch the new one.
        EXPECT_EQ(Read(started), "old " + std::string(c.outcome) + "\n");
      } else {
        EXPECT_FALSE(fs::exists(started));
        EXPECT_EQ(status == 0, c.fault == Fault::none) << status;
      }
    }
  }
}

// The script killed just before each of the commands it runs (a power cut, the session
// ending): the executable's path holds a whole program, the previous or the new one.
TEST_F(ShellSwapScript, KilledAtAnyStepTheExecutablePathHoldsAWholeProgram) {
  for (const char* command : {"ln", "cp", "sync", "chmod", "mv", "rm"}) {
    SCOPED_TRACE(command);
    fs::remove_all(base_);
    fs::create_directories(base_ / "bin");
    const fs::path executable = base_ / "launcher";
    const fs::path download = base_ / "-3launcher";
    const fs::path trial = base_ / "Launcher_update.trial";
    Write(executable, "old program");
    Write(download, "new program");
    Write(trial, "record");
    // The command ends the shell that runs the script before it does anything.
    Write(base_ / "bin" / command, "#!/bin/sh\nkill -9 $PPID\nexit 1\n");
    fs::permissions(base_ / "bin" / command, fs::perms::owner_all);
    const std::string path = ::getenv("PATH");
    ::setenv("PATH", ((base_ / "bin").string() + ":" + path).c_str(), 1);
    Run(update::ShellSwapScript(executable, download, base_ / "Launcher_back_up", trial, false));
    ::setenv("PATH", path.c_str(), 1);
    const std::string program = Read(executable);
    EXPECT_TRUE(program == "old program" || program == "new program") << program;
  }
}

}  // namespace
