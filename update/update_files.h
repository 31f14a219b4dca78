#pragma once
// Names of the files a self-update leaves in the executable's directory: the backup of
// the replaced executable and the script that swaps the files.
namespace update {

#ifdef _WIN32
inline constexpr const char* kBackupFileName = "Launcher_back_up.exe";
inline constexpr const char* kSwapScriptName = "Launcher_update.bat";
#else
inline constexpr const char* kBackupFileName = "Launcher_back_up";
inline constexpr const char* kSwapScriptName = "Launcher_update.sh";
#endif

}  // namespace update
