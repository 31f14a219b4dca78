/*
 * Posts a message to a window's queue without waiting; true when PostMessageW accepted it.
 */
#include <windows.h>

#include "platform/post_message.h"
#include "platform/win32/window_impl.h"

namespace platform {

bool PostWindowMessage(WindowHandle window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  return PostMessageW(detail::Native(window), message, wParam, lParam) != 0;
}

}  // namespace platform
