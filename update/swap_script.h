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
inline constexpr std::string_view kSwapNotPlaced = "download-not-placed";     // the previous version stays
inline constexpr std::string_view kSwapTakenBack = "taken-back";  // the new version ended before its window

// Windows batch file, CR LF line ends, in this order:
//   @ping 127.0.0.1 -n 2 -w 1000 > nul        about a second, so that the process has ended
//   rename "EXECUTABLE" "Launcher_back_up.exe"
//   rename  "DOWNLOAD" "NAME"                  NAME: the executable's file name
//   "BACKUP"                                   only when `restart`, watching the new version
// guarded so that the player always keeps an executable: nothing is renamed when the
// download is missing or the executable cannot be renamed, and the backup goes back when
// the download cannot take its place. When `restart`, the new version is started on trial
// by the previous one, run from the backup's path with kWatchVariable naming the
// executable (see swap_trial.h); after a failed swap the program at EXECUTABLE is started
// again. The outcome goes to the program started in kSwapResultVariable. A failed swap
// removes the trial record. The paths are not in the text: the script reads them from the
// environment it is started with (BatchSwapVariables), where they are Unicode. The
// command interpreter reads a batch file's bytes in its console's code page, and a path
// that code page cannot hold would otherwise name another file.
std::string BatchSwapScript(bool restart);

// The variables BatchSwapScript reads (name, value), for the script's environment.
std::vector<std::pair<std::string, std::string>> BatchSwapVariables(const std::string& executable,
                                                                     const std::string& download,
                                                                     const std::string& trialRecord);

// The same for /bin/sh, every path single-quoted. The executable's path never lacks a
// program: the previous version is kept as `backup` by a hard link (a copy where links
// are not possible), the download (made executable) takes the executable's place with one
// rename, and the files and the directory are synced so that the order survives a power
// cut. With `restart`, the new version is started on trial through the backup, as above;
// after a failed swap the program at the executable's path is started again. Nothing is
// renamed when the download is missing. A failed swap removes the trial record.
std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            const std::string& trialRecord, bool restart);

}  // namespace update
