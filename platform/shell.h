#pragma once
// Opening a document or address with the desktop's handler for it.
#include <string>

#include "platform/window_handle.h"

namespace platform {

// Opens `target` (an address or a file) as the desktop would when the user opens it
// (ShellExecute "open", shown normally; on Linux the desktop's default handler, started
// without a shell; `owner` is not honoured). Answers whether a handler was started.
bool ShellOpen(WindowHandle owner, const std::string& target);

}  // namespace platform
