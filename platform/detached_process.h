#pragma once
// Starting a script that outlives this process.
#include <string>

namespace platform {

// Starts the script at `path` with the system's command interpreter, hidden, at normal
// priority, which the programs it starts inherit (Windows: the batch file through
// CreateProcess with its quoted path as the command line; elsewhere: /bin/sh in a session
// of its own, its standard streams on /dev/null), inheriting the environment and current
// directory. Does not wait for it. False when it could not be started.
bool StartDetachedScript(const std::string& path);

}  // namespace platform
