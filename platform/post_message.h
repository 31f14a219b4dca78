#pragma once
// Posting a message to a window from any thread. The message is queued for the window's
// user-interface thread, which delivers it to the window's procedure later; the caller does
// not wait. A message for a window that is gone by the time it would be delivered is
// dropped (Windows: PostMessage refuses it; GTK: the main loop finds no such window).
#include <cstdint>

#include "platform/window_handle.h"

namespace platform {

// False when the message could not be queued (Windows: the window no longer exists).
bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

}  // namespace platform
