#pragma once
// The text of the script that replaces the executable once this process has ended.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace update {

// The environment variable through which the script tells the program it starts how the
// swap went: one of the values below.
inline constexpr const char* kSwapResultVariable = "LAUNCHER_SWAP_RESULT";
inline constexpr std::string_view kSwapInstalled = "installed";               // the new version runs
inline constexpr std::string_view kSwapNoDownload = "no-download";            // nothing was renamed
inline constexpr std::string_view kSwapExecutableKept = "executable-kept";    // it could not be renamed
inline constexpr std::string_view kSwapNotPlaced = "download-not-placed";     // the backup went back

// Windows batch file, CR LF line ends, in this order:
//   @ping 127.0.0.1 -n 2 -w 1000 > nul        about a second, so that the process has ended
//   rename "EXECUTABLE" "Launcher_back_up.exe"
//   rename  "DOWNLOAD" "NAME"                  NAME: the executable's file name
//   "EXECUTABLE"                               only when `restart`
// guarded so that the player always keeps an executable: nothing is renamed when the
// download is missing or the executable cannot be renamed, and the backup goes back when
// the download cannot take its place. When `restart`, the program at EXECUTABLE is started
// whatever happened (the new version or, after a failed swap, the old one), with the
// outcome in kSwapResultVariable. The paths are not in the text: the script reads them
// from the environment it is started with (BatchSwapVariables), where they are Unicode.
// The command interpreter reads a batch file's bytes in its console's code page, and a
// path that code page cannot hold would otherwise name another file.
std::string BatchSwapScript(bool restart);

// The variables BatchSwapScript reads (name, value), for the script's environment.
std::vector<std::pair<std::string, std::string>> BatchSwapVariables(const std::string& executable,
                                                                     const std::string& download);

// The same steps for /bin/sh, every path single-quoted: the executable becomes `backup`,
// the download (made executable) takes its place, and with `restart` the program at the
// executable's path is started in place of the script, whatever happened, with the outcome
// in kSwapResultVariable. Nothing is renamed when the download is missing; when the
// download cannot take the executable's place, the backup goes back.
std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            bool restart);

}  // namespace update
