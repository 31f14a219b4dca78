#include <windows.h>

#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/win32/wide.h"

namespace platform {

bool StartProgram(const std::string& path) {
  // The path alone, quoted, as the whole command line: an unquoted path with blanks would
  // let the system try its first words as a program.
  std::wstring commandLine = win32::Widen(QuoteCommandLineArgument(path));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(win32::Widen(path).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace platform
