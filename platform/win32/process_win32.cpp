#include "platform/child_process.h"
#include "platform/process.h"

namespace platform {

// Started as a watched child, then let go: the handle is closed, the program runs on.
bool StartProgram(const std::string& path) { return ChildProcess::Start(path) != nullptr; }

}  // namespace platform
