#pragma once
// Names within paths: a path's file name, and the program's name in the executable's path.
// Each rule takes the characters that end a directory, so that a caller can read a path of
// another system than its own (a server path, a Windows path handed to a batch script).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The characters that end a directory in this system's paths.
#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif
// Either separator, whatever the system: for paths that may be written the Windows way.
constexpr const char* kAnyPathSeparators = "\\/";

// What follows the last separator of `path`; the whole path without one.
std::string FileNameOf(std::string_view path, const char* separators = kPathSeparators);

// Where the program's name lies in the executable's full path: the file name without its
// extension. Only a dot inside the file name, and not its first character, starts an
// extension, so a name without one (or with only a leading dot) is taken whole. Allocates
// nothing: the crash handler calls it from a signal handler.
struct NameRange {
  std::size_t directoryLength;  // up to and including the last separator
  std::size_t nameEnd;          // the name is [directoryLength, nameEnd)
};
NameRange FindProgramName(const char* executablePath, std::size_t length, const char* separators);

// The program's name (above) as a string, e.g. "My.Game" for "C:\Games\My.Game.exe".
std::string ProgramNameOf(std::string_view executablePath, const char* separators = kPathSeparators);

}  // namespace platform
