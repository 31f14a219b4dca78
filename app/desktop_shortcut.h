#pragma once
// The desktop shortcut made at start: one shortcut to the running executable on the
// player's desktop, unless one is there already (under any name) or the program runs from
// the desktop directory itself.
#include <string>

namespace app {

// How many shortcut files after the first one a scan looks at before it gives up.
constexpr int kShortcutScanLimit = 1000;

// The shortcut's file name with its extension: `initname` when it is set, else the
// executable's name without its extension. Empty when that cannot be a file name of its
// own (a separator in it, say): then no shortcut is made.
std::string ShortcutFileName(const std::string& initname, const std::string& executablePath);

// Whether a shortcut file in `directory` points at exactly `target` (letter case counts).
// Looks at the first file the listing gives and up to kShortcutScanLimit more; a failed
// listing finds nothing.
bool FindShortcutTo(const std::string& target, const std::string& directory);

// The start-up step: nothing when `desktopDirectory` is unknown or equals
// `currentDirectory` (exactly); else, when no shortcut there points at the executable, one
// is written, replacing a file of the same name.
void MakeDesktopShortcut(const std::string& executablePath, const std::string& desktopDirectory,
                         const std::string& currentDirectory, const std::string& initname);

}  // namespace app
