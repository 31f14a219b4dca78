#pragma once
// The swap: a script in the executable's directory renames the running executable to the
// backup name, gives the verified download the executable's name and, when asked, starts
// it; this process starts the script and ends at once with exit code 0.
#include <memory>
#include <string>

#include "platform/held_file.h"
#include "update/swap_trial.h"

namespace update {

// Writes the new version's trial record (`trial`, see swap_trial.h) and the script, starts
// the script and ends the process. `hold` (may be null) keeps the
// download from other copies' clean-up until the script is about to start: the script
// must be able to rename it. Returns (false) only when the script could not be written or
// started; the download then stays where it is. Every outcome goes to the product's log.
bool SwapExecutable(const std::string& download, const TrialRecord& trial, bool restart,
                    std::unique_ptr<platform::HeldFile> hold = nullptr);

}  // namespace update
