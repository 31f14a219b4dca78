#include "browser/engine_presence.h"

namespace browser {

// The system's web-browser control is part of Windows.
std::string MissingEngineMessage() { return {}; }

}  // namespace browser
