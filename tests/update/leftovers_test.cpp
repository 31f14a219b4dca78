// What start-up and the update worker clear away: stamped downloads of earlier runs, and
// nothing else that happens to look like one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/held_file.h"
#include "update/update_files.h"
#include "update/update_leftovers.h"
#include "update/update_urls.h"

namespace {

namespace fs = std::filesystem;

TEST(StampedDownloads, ATickStampAsWrittenThenTheFileName) {
  const struct {
    const char* name;
    bool stamped;
  } cases[] = {
      {"12345Launcher.exe", true},
      {"-7Launcher.exe", true},
      {"0Launcher.exe", true},
      {"2147483647Launcher.exe", true},
      {"-2147483648Launcher.exe", true},
      {"2147483648Launcher.exe", false},   // beyond 32 bits: no stamp of ours
      {"-2147483649Launcher.exe", false},
      {"007Launcher.exe", false},          // stamps have no leading zeros
      {"-0Launcher.exe", false},
      {"Launcher.exe", false},             // the program itself
      {"-Launcher.exe", false},
      {"12aLauncher.exe", false},
      {"my12Launcher.exe", false},
      {"12Launcher.exe.bak", false},
      {"12launcher.exe", false},           // another file where names are case-sensitive
  };
  for (const auto& c : cases) EXPECT_EQ(update::IsStampedDownloadOf(c.name, "Launcher.exe"), c.stamped) << c.name;
  EXPECT_FALSE(update::IsStampedDownloadOf("12345", ""));  // an address ending in "/" names no file
}

TEST(StampedDownloads, RemovedFromTheDirectoryWithNothingElse) {
  const fs::path dir = fs::temp_directory_path() / ("leftovers-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "99version.txt");  // a directory, not a download
  const std::vector<std::string> gone = {"123version.txt", "-5launcher", "77launcher.minisig"};
  const std::vector<std::string> kept = {"launcher", "version.txt", "007launcher", "notes12launcher", "12other"};
  for (const auto& names : {gone, kept}) {
    for (const std::string& name : names) std::ofstream(dir / name) << "partial";
  }

  update::RemoveUnfinishedDownloads(dir.string(), {"version.txt", "launcher", "launcher.minisig"});

  std::vector<std::string> left = platform::FileNamesIn(dir.string());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  EXPECT_TRUE(fs::is_directory(dir / "99version.txt"));
  fs::remove_all(dir);
}

// A verified download another running copy holds (its update waits for the game window)
// stays until that copy lets go.
TEST(StampedDownloads, OneAnotherCopyHoldsStays) {
  const fs::path dir = fs::temp_directory_path() / ("held-download-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string download = (dir / "42launcher").string();
  std::ofstream(download) << "verified";
  std::unique_ptr<platform::HeldFile> hold = platform::HeldFile::Hold(download);
  ASSERT_NE(hold, nullptr);
  update::RemoveUnfinishedDownloads(dir.string(), {"launcher"});
  EXPECT_TRUE(fs::exists(download));
  hold.reset();
  update::RemoveUnfinishedDownloads(dir.string(), {"launcher"});
  EXPECT_FALSE(fs::exists(download));
  EXPECT_EQ(platform::HeldFile::Hold(download), nullptr);  // nothing left to hold
  fs::remove_all(dir);
}

// A download is held from the moment it is created, while its own process writes it.
TEST(StampedDownloads, HeldFromItsCreationWhileItIsWritten) {
  const fs::path dir = fs::temp_directory_path() / ("created-download-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string download = (dir / "43launcher").string();
  std::unique_ptr<platform::HeldFile> hold = platform::HeldFile::Create(download);
  ASSERT_NE(hold, nullptr);
  std::ofstream(download, std::ios::binary | std::ios::trunc) << "half of it";
  update::RemoveUnfinishedDownloads(dir.string(), {"launcher"});
  EXPECT_TRUE(fs::exists(download));
  hold.reset();
  update::RemoveUnfinishedDownloads(dir.string(), {"launcher"});
  EXPECT_FALSE(fs::exists(download));
  fs::remove_all(dir);
}

// A new version on trial keeps the backup (the previous version) beside it.
TEST(UpdateLeftovers, TheBackupStaysWhileANewVersionIsOnTrial) {
  const fs::path dir = fs::temp_directory_path() / ("leftovers-trial-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / update::kBackupFileName) << "previous program";
  std::ofstream(dir / update::kTrialFileName) << "offered=1.30\n";
  update::RemoveUpdateLeftovers(dir.string());
  EXPECT_TRUE(fs::exists(dir / update::kBackupFileName));
  fs::remove(dir / update::kTrialFileName);
  update::RemoveUpdateLeftovers(dir.string());
  EXPECT_FALSE(fs::exists(dir / update::kBackupFileName));
  fs::remove_all(dir);
}

// Start-up's clean-up removes the backup and the script, but never the running program,
// whatever name it was started under.
TEST(UpdateLeftovers, TheRunningProgramUnderTheBackupNameStays) {
  // Beside the executable, so that a hard link to it (the same file) can be made.
  const fs::path dir = fs::path(update::DirectoryOf(platform::ExecutablePath())) /
                       ("leftovers-self-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_hard_link(platform::ExecutablePath(), dir / update::kBackupFileName);
  std::ofstream(dir / update::kSwapScriptName) << "sleep 1\n";
  update::RemoveUpdateLeftovers(dir.string());
  EXPECT_TRUE(fs::exists(dir / update::kBackupFileName));
  EXPECT_FALSE(fs::exists(dir / update::kSwapScriptName));

  // Any other file of that name goes.
  fs::remove(dir / update::kBackupFileName);
  std::ofstream(dir / update::kBackupFileName) << "old program";
  update::RemoveUpdateLeftovers(dir.string());
  EXPECT_FALSE(fs::exists(dir / update::kBackupFileName));
  fs::remove_all(dir);
}

}  // namespace
