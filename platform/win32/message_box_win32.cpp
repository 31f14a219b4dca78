/*
 * Shows a Windows message box with the UTF-8 text and caption widened, returning MessageBoxW's
 * result unchanged.
 */
#include <windows.h>

#include "platform/message_box.h"
#include "platform/win32/wide.h"

namespace platform {

int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                   unsigned type) {
  return MessageBoxW(reinterpret_cast<HWND>(owner), win32::Widen(text).c_str(),
                     win32::Widen(caption).c_str(), type);
}

}  // namespace platform
