#include <windows.h>

#include "platform/detached_process.h"
#include "platform/win32/wide.h"

namespace platform {

bool StartDetachedScript(const std::string& path) {
  // The path is quoted: unquoted, a path with blanks would name another program.
  std::wstring commandLine = L"\"" + win32::Widen(path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // Normal priority: a process started by one at idle priority inherits it, and the script
  // starts the updated program, which would then run the game at idle priority.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace platform
