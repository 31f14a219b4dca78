#include "platform/child_process.h"
#include "platform/process.h"

namespace platform {

// Started as a child, then let go: it runs on by itself.
bool StartProgram(const std::string& path) { return ChildProcess::Start(path) != nullptr; }

}  // namespace platform
