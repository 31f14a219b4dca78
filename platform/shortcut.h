#pragma once
// Desktop shortcuts to a program: Windows shell links (.lnk) written and read through the
// shell's link object; on Linux desktop entries (.desktop launchers) in the XDG desktop
// directory. Paths are UTF-8.
#include <functional>
#include <string>

namespace platform {

// The extension of shortcut files, with its dot: ".lnk" on Windows, ".desktop" on Linux.
extern const char kShortcutExtension[];

// The current user's desktop directory (Windows: CSIDL_DESKTOPDIRECTORY, not created when
// missing; Linux: `xdg-user-dir DESKTOP`, else ~/Desktop), without a trailing separator;
// empty when unknown.
std::string DesktopDirectory();

// Whether `name` can be a file name of its own in a directory: no separator, not "." or
// "..", nothing the system refuses in names. A shortcut whose name fails this is not made.
bool IsPlainFileName(const std::string& name);

// Holds what reading and writing shortcuts need for as long as it lives (COM on Windows).
class ShortcutSession {
 public:
  ShortcutSession();
  ~ShortcutSession();
  ShortcutSession(const ShortcutSession&) = delete;
  ShortcutSession& operator=(const ShortcutSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Calls `visit` with the name (no directory) of each shortcut file in `directory`, in the
// system's listing order (Windows: FindFirstFile/FindNextFile on "*.lnk"; Linux: name order),
// until it answers false. Answers false when the listing cannot be started.
bool ListShortcutFiles(const std::string& directory, const std::function<bool(const std::string& name)>& visit);

// Reads the target program stored in a shortcut file. Needs a live ShortcutSession. Linux:
// regular files only; anything else of that name (a FIFO, a device) answers false at once.
bool ResolveShortcut(const std::string& linkPath, std::string& target);

// Writes the file at linkPath as a shortcut to target (replacing a file of that name); an
// icon only when iconPath is given. Reports nothing: a failure leaves no file.
void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string* iconPath);

}  // namespace platform
