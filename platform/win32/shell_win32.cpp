/*
 * Asks the shell to open a UTF-8 target with the "open" verb; ShellExecuteW results above 32 mean
 * success.
 */
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "platform/shell.h"
#include "platform/win32/wide.h"

namespace platform {

bool ShellOpen(WindowHandle owner, const std::string& target) {
  const HINSTANCE result = ShellExecuteW(reinterpret_cast<HWND>(owner), L"open", win32::Widen(target).c_str(), nullptr,
                                         nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace platform
