#pragma once
// The swap: a script in the executable's directory renames the running executable to the
// backup name, gives the verified download the executable's name and, when asked, starts
// it; this process starts the script and ends at once with exit code 0.
#include <string>

namespace update {

// Writes the script, starts it and ends the process. Returns (false) only when the script
// could not be written or started; the download then stays where it is.
bool SwapExecutable(const std::string& download, bool restart);

}  // namespace update
