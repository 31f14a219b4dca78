#pragma once
// What self-updates leave behind: the backup of the replaced executable and the swap
// script of a finished update, and the stamped downloads of a run that ended in the middle
// of one (the player closed the launcher while the new version came in) or kept one it
// could not swap in.
#include <string>
#include <string_view>
#include <vector>

namespace update {

// Deletes the backup and the script from `directory` where they exist, unless the file is
// the running program itself or a new version is on trial there (its trial record, see
// swap_trial.h); failures are ignored. Start-up runs it for the current
// directory and for the executable's own.
void RemoveUpdateLeftovers(const std::string& directory);

// Whether `name` is a download of the file `fileName` as the update names it: a tick stamp
// (a 32-bit signed decimal as StampText writes it) followed by `fileName`.
bool IsStampedDownloadOf(std::string_view name, std::string_view fileName);

// Deletes from `directory` the stamped downloads of each of `fileNames` that earlier runs
// left there, except the running program and those another running copy holds
// (platform::HeldFile); failures (a file another copy still writes) are ignored.
void RemoveUnfinishedDownloads(const std::string& directory, const std::vector<std::string>& fileNames);

}  // namespace update
