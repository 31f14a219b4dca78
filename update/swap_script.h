#pragma once
// The text of the script that replaces the executable once this process has ended.
#include <string>

namespace update {

// Windows batch file, CR LF line ends:
//   @ping 127.0.0.1 -n 2 -w 1000 > nul        about a second, so that the process has ended
//   rename "EXECUTABLE" "Launcher_back_up.exe"
//   rename  "DOWNLOAD" "NAME"                  NAME: the executable's file name
//   "EXECUTABLE"                               only when `restart`
// Backslashes in the last three lines are written doubled, and so is "%" (which the
// command interpreter would otherwise take for a variable).
std::string BatchSwapScript(const std::string& executable, const std::string& download, bool restart);

// The same four steps for /bin/sh, every path single-quoted: the executable becomes
// `backup`, the download (made executable) takes its place, and it is started in place of
// the script when `restart`. When the download cannot take the executable's place, the
// backup goes back, so the program is never left without its file.
std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            bool restart);

}  // namespace update
