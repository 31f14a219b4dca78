/*
 * Runs a program as a child process: Start keeps only the process handle, which the destructor
 * closes, and WaitForEnd records the exit status at the first successful wait, then answers it
 * again without waiting.
 */
#include <windows.h>

#include <cstdint>

#include "platform/child_process.h"
#include "platform/command_line.h"
#include "platform/win32/wide.h"

namespace platform {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& path) {
  // The path alone, quoted, as the whole command line (see StartProgram).
  std::wstring commandLine = win32::Widen(QuoteCommandLineArgument(path));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(win32::Widen(path).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return nullptr;
  }
  // Only the process handle is kept.
  CloseHandle(process.hThread);
  return std::unique_ptr<ChildProcess>(new ChildProcess(reinterpret_cast<std::intptr_t>(process.hProcess)));
}

ChildProcess::~ChildProcess() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

bool ChildProcess::WaitForEnd(int milliseconds, int& status) {
  if (!ended_) {
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    // A timeout or a failed wait answers false and leaves `status` untouched.
    if (WaitForSingleObject(process, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    // When the exit code cannot be read, 255 is reported.
    status_ = GetExitCodeProcess(process, &code) ? static_cast<int>(code) : 255;
    ended_ = true;
  }
  status = status_;
  return true;
}

}  // namespace platform
