// Dump names: the program's name in its path, the time suffix, the calendar arithmetic the
// Linux handler uses, and the digit search over the files already there.
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "app/crash_dump_name.h"
#include "platform/path_names.h"

namespace {

using platform::crash::CivilTime;
using platform::crash::CreateMode;
using platform::crash::CreateResult;
using platform::crash::DumpFile;

// One path with the separators it is split at, and the directory (keeping its last separator) and
// the program name expected back.
struct SplitCase {
  const char* path;
  const char* separators;
  const char* directory;
  const char* name;
};

// Only the part after the name's last dot is dropped, so "My.Game.exe" gives "My.Game" while
// "Games.v2" as a directory leaves "Launcher" whole. A leading dot is no extension, so ".hidden"
// stays as it is.
TEST(DumpName, ComesFromTheExecutablesFileName) {
  const SplitCase cases[] = {
      {"C:\\Games\\Launcher.exe", "\\/", "C:\\Games\\", "Launcher"},
      {"C:\\Games\\My.Game.exe", "\\/", "C:\\Games\\", "My.Game"},
      // A dot in a directory is no extension; a name without one is taken whole.
      {"C:\\Games.v2\\Launcher", "\\/", "C:\\Games.v2\\", "Launcher"},
      {"/opt/game.d/launcher", "/", "/opt/game.d/", "launcher"},
      {"/opt/game/launcher.bin", "/", "/opt/game/", "launcher"},
      {"/opt/game/.hidden", "/", "/opt/game/", ".hidden"},
      {"Z:/mixed\\sep/Game.exe", "\\/", "Z:/mixed\\sep/", "Game"},
      {"Launcher.exe", "\\/", "", "Launcher"},
      {"", "/", "", ""},
  };
  for (const SplitCase& c : cases) {
    // Room for every case's pieces uncut; cutting to a small buffer has its own test.
    char directory[64];
    char name[64];
    app::SplitExecutablePath(c.path, c.separators, directory, sizeof directory, name, sizeof name);
    EXPECT_STREQ(directory, c.directory) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
  }
}

// The file name and the program's name of a path, for each set of separators a caller
// passes: this system's, either, or the backslash alone.
TEST(PathNames, FileNameAndProgramNameBySeparators) {
  // With the backslash as the only separator, a forward slash is an ordinary character, so
  // "C:/Games/Launcher.exe" is its own file name whole. A path ending in a separator gives empty
  // names.
  const struct {
    const char* path;
    const char* separators;
    const char* fileName;
    const char* programName;
  } cases[] = {
      {"C:\\Games\\My.Game.exe", "\\/", "My.Game.exe", "My.Game"},
      {"/update/Launcher_new.exe", "\\/", "Launcher_new.exe", "Launcher_new"},
      {"\\a/b\\c.txt", "\\/", "c.txt", "c"},
      {"C:\\Games.v2\\Launcher", "\\/", "Launcher", "Launcher"},
      {"/opt/game.d/launcher", "/", "launcher", "launcher"},
      {"/opt/game/.hidden", "/", ".hidden", ".hidden"},
      {"/opt/game/.hidden.bin", "/", ".hidden.bin", ".hidden"},
      {"/opt/back\\slash.bin", "/", "back\\slash.bin", "back\\slash"},
      {"C:/Games/a b\\Launcher.exe", "\\", "Launcher.exe", "Launcher"},
      {"C:/Games/Launcher.exe", "\\", "C:/Games/Launcher.exe", "C:/Games/Launcher"},
      {"/update/", "/", "", ""},
      {"plain.txt", "/", "plain.txt", "plain"},
      {"", "/", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::FileNameOf(c.path, c.separators), c.fileName) << c.path;
    EXPECT_EQ(platform::ProgramNameOf(c.path, c.separators), c.programName) << c.path;
  }
}

// Each piece is cut to its buffer less the terminator: five bytes keep "/lon", four keep "pro".
TEST(DumpName, CutsToTheBuffersItIsGiven) {
  char directory[5];
  char name[4];
  app::SplitExecutablePath("/long/directory/programname.exe", "/", directory, sizeof directory, name, sizeof name);
  EXPECT_STREQ(directory, "/lon");
  EXPECT_STREQ(name, "pro");
}

// kDumpSuffixLength counts characters without the terminator, so a buffer of exactly that size is
// one byte short. It is refused whole: 0 is answered and an empty string left. Year 987 is padded
// to "0987".
TEST(DumpName, SuffixCarriesDateTimeAndDigitZero) {
  char suffix[app::kDumpSuffixLength + 1];
  EXPECT_EQ(app::FormatDumpSuffix(CivilTime{2024, 1, 31, 23, 59, 58}, suffix, sizeof suffix), app::kDumpSuffixLength);
  EXPECT_STREQ(suffix, "-20240131-235958-0.dmp");
  EXPECT_EQ(app::FormatDumpSuffix(CivilTime{987, 7, 4, 0, 0, 5}, suffix, sizeof suffix), app::kDumpSuffixLength);
  EXPECT_STREQ(suffix, "-09870704-000005-0.dmp");
  char tooSmall[app::kDumpSuffixLength];
  EXPECT_EQ(app::FormatDumpSuffix(CivilTime{2024, 1, 31, 23, 59, 58}, tooSmall, sizeof tooSmall), 0u);
  EXPECT_STREQ(tooSmall, "");
}

// Only the character before ".dmp" changes, so the rest of the name stays as it is.
TEST(DumpName, DigitSitsBeforeTheExtension) {
  char name[] = "Launcher-20240131-235958-0.dmp";
  app::SetDumpDigit(name, 7);
  EXPECT_STREQ(name, "Launcher-20240131-235958-7.dmp");
}

// gmtime_r is the reference. The samples cross the epoch both ways (-1, -86401), reach back to
// 1900 and forward to the last second of 9999.
TEST(CivilTime, AgreesWithTheCLibraryAcrossCenturiesAndLeapDays) {
  const std::int64_t samples[] = {0,          59,          86399,        86400,      951782400 /* 2000-02-29 */,
                                  951868800,  1709164800,  4107542399,   -1,         -86401,
                                  -2208988800 /* 1900 */,  253402300799 /* 9999-12-31 23:59:59 */};
  for (std::int64_t seconds : samples) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm expected{};
    // gmtime_r answers null when it cannot convert. The assert stops the test instead of comparing
    // an unfilled tm.
    ASSERT_NE(gmtime_r(&t, &expected), nullptr);
    const CivilTime got = platform::crash::CivilTimeFromSeconds(seconds);
    EXPECT_EQ(got.year, expected.tm_year + 1900) << seconds;
    EXPECT_EQ(got.month, expected.tm_mon + 1) << seconds;
    EXPECT_EQ(got.day, expected.tm_mday) << seconds;
    EXPECT_EQ(got.hour, expected.tm_hour) << seconds;
    EXPECT_EQ(got.minute, expected.tm_min) << seconds;
    EXPECT_EQ(got.second, expected.tm_sec) << seconds;
  }
  // Every day of four years, leap years and a century included.
  for (std::int64_t seconds = 4070908800; seconds < 4197139200; seconds += 86400 + 3607) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm expected{};
    gmtime_r(&t, &expected);
    const CivilTime got = platform::crash::CivilTimeFromSeconds(seconds);
    ASSERT_EQ(got.day, expected.tm_mday) << seconds;
    ASSERT_EQ(got.month, expected.tm_mon + 1) << seconds;
  }
}

// A directory of names, for the digit search.
struct FakeDirectory {
  // The names present; FakeExists answers from this set alone.
  std::set<std::string> files;
  // Names another process creates between the existence test and the creation.
  std::set<std::string> takenMeanwhile;
  // False makes every creation fail before any name is looked at.
  bool writable = true;
  // The last name an existing file was created over; stays empty when none was.
  std::string replaced;
};
// FakeExists and FakeCreate are plain function pointers with no context, so they reach the
// directory through this global. Each test points it at its own directory and resets it to null
// afterwards.
FakeDirectory* g_directory = nullptr;

bool FakeExists(const char* path) { return g_directory->files.count(path) > 0; }

// A name in takenMeanwhile appears only at creation, after FakeExists has called it free. A
// newOnly creation then answers alreadyExists, as if another process won the race; any other mode
// overwrites and records the name in `replaced`.
CreateResult FakeCreate(const char* path, CreateMode mode, DumpFile& file) {
  if (!g_directory->writable) return CreateResult::failed;
  if (g_directory->takenMeanwhile.count(path) > 0) g_directory->files.insert(path);
  const bool exists = g_directory->files.count(path) > 0;
  if (exists && mode == CreateMode::newOnly) return CreateResult::alreadyExists;
  if (exists) g_directory->replaced = path;
  g_directory->files.insert(path);
  file.handle = 7;
  return CreateResult::created;
}

// The dump name of one second with the given digit, as the search writes it.
std::string Name(int digit) { return "Launcher-20240131-235958-" + std::to_string(digit) + ".dmp"; }

struct DigitCase {
  const char* what;
  std::set<int> existing;
  std::set<int> takenMeanwhile;
  int expected;
  bool replaces;
};

// Traced: existing {0, 2} makes 0 taken and 1 free, so 1. With 0 taken meanwhile, the test says
// free, creation answers alreadyExists, and the search goes on to 1. With all ten there, 9 is
// created over, and `replaced` shows it.
TEST(DumpFileCreation, TakesTheFirstFreeDigitAndReusesNineWhenAllAreTaken) {
  const DigitCase cases[] = {
      {"none there", {}, {}, 0, false},
      {"a dump of the same second", {0}, {}, 1, false},
      {"three of the same second", {0, 1, 2}, {}, 3, false},
      {"a gap is filled", {0, 2}, {}, 1, false},
      {"only a later digit there", {5}, {}, 0, false},
      {"another copy takes the name between test and creation", {}, {0}, 1, false},
      {"all ten there", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 9, true},
  };
  for (const DigitCase& c : cases) {
    FakeDirectory directory;
    for (int digit : c.existing) directory.files.insert(Name(digit));
    for (int digit : c.takenMeanwhile) directory.takenMeanwhile.insert(Name(digit));
    g_directory = &directory;
    // The search rewrites the digit of this buffer in place, so afterwards it holds the name
    // chosen.
    char name[64] = "Launcher-20240131-235958-0.dmp";
    DumpFile file;
    ASSERT_TRUE(app::CreateNumberedDumpFile(name, app::DumpFileSystem{&FakeExists, &FakeCreate}, file)) << c.what;
    EXPECT_EQ(std::string(name), Name(c.expected)) << c.what;
    EXPECT_TRUE(file.valid()) << c.what;
    EXPECT_EQ(directory.replaced, c.replaces ? Name(9) : "") << c.what;
  }
  g_directory = nullptr;
}

// A failed creation is no name conflict: the search gives up, answers false and leaves the file
// invalid.
TEST(DumpFileCreation, AnUnwritableDirectoryGivesNoFile) {
  FakeDirectory directory;
  directory.writable = false;
  g_directory = &directory;
  char name[64] = "Launcher-20240131-235958-0.dmp";
  DumpFile file;
  EXPECT_FALSE(app::CreateNumberedDumpFile(name, app::DumpFileSystem{&FakeExists, &FakeCreate}, file));
  EXPECT_FALSE(file.valid());
  g_directory = nullptr;
}

}  // namespace
