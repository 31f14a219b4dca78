/*
 * Decides whether to put a shortcut to the executable in a desktop directory, and what to name it.
 * MakeDesktopShortcut gives up on unknown or equal directories, then asks FindShortcutTo to scan
 * the existing shortcuts. Only when none matches does it build a name with ShortcutFileName and
 * write the shortcut.
 */
#include "app/desktop_shortcut.h"

#include "platform/files.h"
#include "platform/path_names.h"
#include "platform/shortcut.h"

namespace app {

std::string ShortcutFileName(const std::string& initname, const std::string& executablePath) {
  std::string name = initname;
  if (name.empty()) {
    name = platform::ProgramNameOf(executablePath);
  }
  // A name that cannot be a plain file name yields an empty result, which MakeDesktopShortcut
  // takes as "make no shortcut".
  if (!platform::IsPlainFileName(name)) return {};
  return name + platform::kShortcutExtension;
}

bool FindShortcutTo(const std::string& target, const std::string& directory) {
  if (target.empty() || directory.empty()) return false;
  const platform::ShortcutSession session;
  bool found = false;
  bool first = true;
  int counted = 0;
  // The callback returns true to go on listing and false to end the listing.
  platform::ListShortcutFiles(directory, [&](const std::string& name) {
    std::string resolved;
    if (platform::ResolveShortcut(directory + platform::kPathSeparator + name, resolved) && resolved == target) {
      found = true;
      // A match ends the listing at once.
      return false;
    }
    // The first file is free; every later one counts.
    if (!first && ++counted > kShortcutScanLimit) return false;
    first = false;
    return true;
  });
  return found;
}

void MakeDesktopShortcut(const std::string& executablePath, const std::string& desktopDirectory,
                         const std::string& currentDirectory, const std::string& initname) {
  if (desktopDirectory.empty() || executablePath.empty() || desktopDirectory == currentDirectory) return;
  if (FindShortcutTo(executablePath, desktopDirectory)) return;
  const std::string name = ShortcutFileName(initname, executablePath);
  if (name.empty()) return;
  platform::CreateShortcut(executablePath, desktopDirectory + platform::kPathSeparator + name, nullptr);
}

}  // namespace app
