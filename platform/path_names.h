#pragma once
// The program's name as the crash dumps and the desktop shortcut use it.
#include <cstddef>

namespace app {

// The characters that end a directory in the system's paths.
#ifdef _WIN32
constexpr const char* kPathSeparators = "\\/";
#else
constexpr const char* kPathSeparators = "/";
#endif

// Where the program's name lies in the executable's full path: the file name without its
// extension. Only a dot inside the file name, and not its first character, starts an
// extension, so a name without one is taken whole. `separators` lists the characters that
// end a directory ("\\/" on Windows, "/" on Linux).
struct NameRange {
  std::size_t directoryLength;  // up to and including the last separator
  std::size_t nameEnd;          // the name is [directoryLength, nameEnd)
};
NameRange FindProgramName(const char* executablePath, std::size_t length, const char* separators);

}  // namespace app
