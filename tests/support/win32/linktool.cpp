// Shell links for the tests of the Windows program, through the same backend it uses.
//
//   linktool desktop              prints the desktop directory
//   linktool create TARGET LINK   writes LINK as a shortcut to TARGET
//   linktool resolve LINK         prints the target stored in LINK (status 1 if unreadable)
//
// Paths are printed as UTF-8, nothing added.
#include <windows.h>

#include <string>

#include "platform/shortcut.h"
#include "platform/win32/wide.h"

namespace {

void Print(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::string command = argc > 1 ? platform::win32::Narrow(argv[1]) : "";
  if (command == "desktop" && argc == 2) {
    Print(platform::DesktopDirectory());
    return 0;
  }
  if (command == "create" && argc == 4) {
    platform::CreateShortcut(platform::win32::Narrow(argv[2]), platform::win32::Narrow(argv[3]), nullptr);
    return 0;
  }
  if (command == "resolve" && argc == 3) {
    const platform::ShortcutSession session;
    std::string target;
    if (!platform::ResolveShortcut(platform::win32::Narrow(argv[2]), target)) return 1;
    Print(target);
    return 0;
  }
  Print("usage: linktool desktop | create TARGET LINK | resolve LINK\n");
  return 2;
}
