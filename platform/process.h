#pragma once
// Starting programs.
#include <string>

namespace platform {

// Starts the program file `path` with no arguments, in the current directory, with this
// process's environment; the program named is the one started, whatever characters the
// path holds (Windows: the path quoted as the whole command line; POSIX: the file executed
// directly, no shell). Answers whether it started.
bool StartProgram(const std::string& path);

}  // namespace platform
