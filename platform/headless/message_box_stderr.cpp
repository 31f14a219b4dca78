// Message boxes of a program without a window system: the box is written to standard error
// and answered with OK (or Cancel when offered, the safe answer), unless a test installed
// its own answerer.
#include <cstdio>

#include "platform/headless/message_box_hook.h"
#include "platform/message_box.h"

namespace platform {
namespace headless {
namespace {
MessageBoxHook g_hook;
}
void SetMessageBoxHook(MessageBoxHook hook) { g_hook = std::move(hook); }
}  // namespace headless

int ShowMessageBox(WindowHandle, const std::string& text, const std::string& caption,
                   unsigned type) {
  if (headless::g_hook) return headless::g_hook(text, caption, type);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return (type & 0xF) == mb::okCancel ? kIdCancel : kIdOk;
}

}  // namespace platform
