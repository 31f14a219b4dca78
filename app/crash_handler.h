#pragma once
// The crash handler: a fault that nothing else handles, on any thread, leaves a minidump
// named after the executable and the time in the current directory, and starts the outside
// reporting program "errorrpt" with the dump's time suffix. No message is shown.
#include "platform/crash.h"

namespace app {

// Remembers the executable's directory and name and installs CrashFilter. Called first
// thing at start; later calls only refresh the remembered names.
void InstallCrashHandler();

// The installed filter: writes the dump, calls the handler that was there before, starts
// the reporter. A fault inside it ends the process at once; a fault of another thread
// meanwhile waits for this one to end the process.
void CrashFilter(const platform::crash::Fault& fault);

}  // namespace app
