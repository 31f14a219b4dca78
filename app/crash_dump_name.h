#pragma once
// How crash dumps are named: the executable's name, the local time of the crash and a
// digit that tells dumps of the same second apart, e.g. "Launcher-20240131-235959-0.dmp".
// These functions allocate nothing and take no locks: the crash filter calls them from a
// signal handler. Buffers are zero-terminated; every function cuts its output to fit.
#include <cstddef>

#include "platform/crash.h"
#include "platform/path_names.h"

namespace app {

// "-%Y%m%d-%H%M%S-0.dmp" is 22 characters.
constexpr std::size_t kDumpSuffixLength = 22;
// The dump name's digit sits this many characters before the end (the one before ".dmp").
constexpr std::size_t kDumpDigitFromEnd = 5;

// Splits the executable's full path into its directory (up to and including the last
// separator, empty when there is none) and the dump name (the program's name above).
void SplitExecutablePath(const char* executablePath, const char* separators, char* directory,
                         std::size_t directoryCapacity, char* dumpName, std::size_t dumpNameCapacity);

// Writes "-YYYYMMDD-HHMMSS-0.dmp" for the time; answers its length (0 if it does not fit).
std::size_t FormatDumpSuffix(const platform::crash::CivilTime& time, char* out, std::size_t capacity);

// Puts the digit (0-9) in its place in a dump file name ending in the suffix above.
void SetDumpDigit(char* fileName, int digit);

// Appends `tail` to the zero-terminated text in `out`, cutting it to fit; answers whether
// all of it fitted.
bool AppendText(char* out, std::size_t capacity, const char* tail);

// The file-system operations the digit search needs (the crash services, or a test's).
struct DumpFileSystem {
  bool (*exists)(const char* path);
  platform::crash::CreateResult (*create)(const char* path, platform::crash::CreateMode mode,
                                          platform::crash::DumpFile& file);
};

// Creates the dump file for `fileName` (ending in the suffix above): the first digit 0-9
// for which no file exists, created so that it never replaces a file another process made
// meanwhile; when all ten exist, the one ending in 9 is replaced. Leaves the chosen digit
// in `fileName`. Answers false (no file) when the file cannot be created.
bool CreateNumberedDumpFile(char* fileName, const DumpFileSystem& files, platform::crash::DumpFile& file);

}  // namespace app
