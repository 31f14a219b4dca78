/*
 * File-system helpers built directly on POSIX calls. On failure each one answers an empty string,
 * an empty list or false, without saying why. Paths read back from the system go through a fixed
 * 4096-byte buffer.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace platform {

std::string ExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // readlink does not terminate the text. A result that fills the whole buffer may be truncated,
  // so it also counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

std::string CurrentDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return {};
  // getcwd terminates the text, so the string is cut at the first NUL.
  path.resize(path.find('\0'));
  return path;
}

bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool RemoveFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool IsSameFile(const std::string& first, const std::string& second) {
  struct stat a {}, b {};
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> FileNamesIn(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    bool regular = entry->d_type == DT_REG;
    // Some file systems leave d_type unfilled, so lstat decides there; being lstat, symbolic links
    // are still left out.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat status {};
      regular = lstat((directory + '/' + entry->d_name).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }
    if (regular) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  return names;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  const std::size_t slash = path.find_last_of('/');
  // Parents are made first, recursively; their result is ignored because the mkdir below reports
  // any failure. A slash at index 0 ends the recursion at the root.
  if (slash != std::string::npos && slash > 0) MakeDirectories(path.substr(0, slash));
  // EEXIST with a directory means something else made it between the stat and the mkdir, and that
  // counts as success.
  return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

bool RenameReplacing(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string UserStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // The base directory specification ignores relative values.
  if (state != nullptr && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  // Without an absolute HOME there is no base to build on, so the result is empty.
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state";
}

}  // namespace platform
