/*
 * Derives the application's title from the executable's name without its extension.
 */
#include "platform/files.h"
#include "platform/path_names.h"
#include "platform/startup_services.h"

namespace platform {

std::string ApplicationTitle() { return ProgramNameOf(ExecutablePath()); }

}  // namespace platform
