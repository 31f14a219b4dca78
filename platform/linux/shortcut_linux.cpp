// Desktop shortcuts on Linux: desktop entries (.desktop launchers) in the XDG desktop
// directory, written whole or not at all and marked executable, as desktops require of
// launchers they start.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/linux/desktop_entry.h"
#include "platform/shortcut.h"

extern char** environ;

namespace platform {

const char kShortcutExtension[] = ".desktop";

namespace {

// Desktop entries are small; a bigger file is not one of ours.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void TrimTrailing(std::string& path) {
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
}

// The answer of `xdg-user-dir DESKTOP` (which reads the user's user-dirs.dirs); empty when
// the tool is missing or fails.
std::string AskXdgUserDir() {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char tool[] = "xdg-user-dir";
  char which[] = "DESKTOP";
  char* arguments[] = {tool, which, nullptr};
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, tool, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string answer;
  if (spawned == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
  }
  close(pipeEnds[0]);
  TrimTrailing(answer);
  return answer;
}

// Reads a regular file only. Anything else named like an entry (a FIFO, a device) is
// skipped without waiting: the open does not block, and what it opened is looked at before
// any read.
std::string ReadSmallFile(const std::string& path, bool& ok) {
  ok = false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat status{};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return {};
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    if (got == 0) {
      ok = true;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMaxEntryBytes) break;
  }
  close(fd);
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// The name of the icon a package installed for the program in the hicolor theme (under
// $XDG_DATA_HOME or a directory of $XDG_DATA_DIRS), named as the program's file; empty when
// there is none. Desktops find a theme's icon by that name.
std::string ThemeIconOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) return {};
  std::vector<std::string> roots;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome != nullptr && dataHome[0] == '/') roots.push_back(dataHome);
  else if (home != nullptr && home[0] == '/') roots.push_back(std::string(home) + "/.local/share");
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string dirs = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    if (end > start && dirs[start] == '/') roots.push_back(dirs.substr(start, end - start));
    start = end + 1;
  }
  const char* sizes[] = {"512x512", "256x256", "192x192", "128x128", "96x96", "64x64", "48x48", "32x32"};
  for (const std::string& root : roots) {
    for (const char* size : sizes) {
      struct stat info {};
      const std::string path = root + "/icons/hicolor/" + size + "/apps/" + name + ".png";
      if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return name;
    }
  }
  return {};
}

}  // namespace

std::string DesktopDirectory() {
  std::string directory = AskXdgUserDir();
  if (!directory.empty() && directory.front() == '/') return directory;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  directory = std::string(home) + "/Desktop";
  TrimTrailing(directory);
  return directory;
}

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

ShortcutSession::ShortcutSession() : ok_(true) {}
ShortcutSession::~ShortcutSession() = default;

bool ListShortcutFiles(const std::string& directory, const std::function<bool(const std::string& name)>& visit) {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (EndsWith(name, kShortcutExtension)) names.push_back(name);
  }
  closedir(listing);
  // The directory's own order changes with the file system; name order does not.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (!visit(name)) break;
  }
  return true;
}

bool ResolveShortcut(const std::string& linkPath, std::string& target) {
  bool read = false;
  const std::string text = ReadSmallFile(linkPath, read);
  return read && desktop_entry::ProgramOf(text, target);
}

void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string* iconPath) {
  const std::size_t slash = linkPath.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : linkPath.substr(0, slash);
  std::string name = slash == std::string::npos ? linkPath : linkPath.substr(slash + 1);
  if (EndsWith(name, kShortcutExtension)) name.resize(name.size() - sizeof kShortcutExtension + 1);
  // Without an icon of its own the entry shows the product's icon a package installed.
  const std::string themeIcon = iconPath == nullptr ? ThemeIconOf(target) : std::string();
  if (!themeIcon.empty()) iconPath = &themeIcon;
  // Desktops refuse an entry whose name or program is not UTF-8: none is written then.
  const std::optional<std::string> text = desktop_entry::Compose(name, target, iconPath);
  if (!text) return;
  // Written beside the final name and renamed over it: a failure leaves no half file.
  std::string temporary = directory + "/." + name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return;
  const bool written = WriteAll(fd, *text) && fchmod(fd, 0755) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), linkPath.c_str()) != 0) unlink(temporary.c_str());
}

}  // namespace platform
