#pragma once
// The process's own file and the file system, with UTF-8 paths.
#include <string>
#include <vector>

namespace platform {

// Directory separator of this system's paths.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Full path of the running executable; empty if it cannot be found.
std::string ExecutablePath();
// The process's current directory; empty if it cannot be read.
std::string CurrentDirectory();
bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Whether the two paths name one and the same existing file (however each is spelt).
bool IsSameFile(const std::string& first, const std::string& second);
// Names of the regular files directly in `directory`, in no particular order; empty when it
// cannot be read.
std::vector<std::string> FileNamesIn(const std::string& directory);
// Creates `path` and any missing parents; true when the directory exists afterwards.
bool MakeDirectories(const std::string& path);
// Renames `from` to `to`, replacing `to` when it exists.
bool RenameReplacing(const std::string& from, const std::string& to);
// The user's directory for programs' state: $XDG_STATE_HOME, else ~/.local/state (Linux);
// %LOCALAPPDATA% (Windows). Empty when none can be found.
std::string UserStateDirectory();

}  // namespace platform
