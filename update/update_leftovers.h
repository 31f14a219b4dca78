#pragma once
// What a finished self-update leaves behind: the backup of the replaced executable and
// the swap script.
#include <string>

namespace update {

// Deletes the backup and the script from `directory` where they exist; failures are
// ignored. Start-up runs it for the current directory and for the executable's own.
void RemoveUpdateLeftovers(const std::string& directory);

}  // namespace update
