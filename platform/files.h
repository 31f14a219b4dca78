#pragma once
// The process's own file and the file system, with UTF-8 paths.
#include <string>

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
// Final component of a path, without directories.
std::string FileNameOf(const std::string& path);

}  // namespace platform
