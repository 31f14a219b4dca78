#pragma once
// Names of the files a self-update leaves in the executable's directory: the backup of
// the replaced executable, the script that swaps the files and the new version's trial.
namespace update {

// Written by the swap beside the executable: the new version is on trial until it has
// shown its first window (see swap_trial.h).
inline constexpr const char* kTrialFileName = "Launcher_update.trial";

#ifdef _WIN32
inline constexpr const char* kBackupFileName = "Launcher_back_up.exe";
inline constexpr const char* kSwapScriptName = "Launcher_update.bat";
#else
inline constexpr const char* kBackupFileName = "Launcher_back_up";
inline constexpr const char* kSwapScriptName = "Launcher_update.sh";
#endif

}  // namespace update
