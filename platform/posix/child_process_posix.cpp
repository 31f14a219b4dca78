/*
 * Starts a program with posix_spawn, passing only its path as argument zero and the inherited
 * environment. It then polls the child with waitpid every 50 ms until the child ends or the wait
 * runs out. The exit status is cached, so later waits answer at once.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdint>

#include "platform/child_process.h"

extern char** environ;

namespace platform {

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& path) {
  std::string argument0 = path;
  char* const argv[] = {argument0.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) return nullptr;
  return std::unique_ptr<ChildProcess>(new ChildProcess(child));
}

ChildProcess::~ChildProcess() = default;

bool ChildProcess::WaitForEnd(int milliseconds, int& status) {
  const pid_t pid = static_cast<pid_t>(handle_);
  for (int waited = 0; !ended_; waited += 50) {
    int raw = 0;
    const pid_t answer = waitpid(pid, &raw, WNOHANG);
    if (answer == pid) {
      ended_ = true;
      // An exit code is kept as it is, and a death by signal becomes 128 plus the signal (9 gives
      // 137); anything else becomes 255.
      status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 255;
      break;
    }
    if (answer < 0) {  // not our child any more: nothing left to wait for
      ended_ = true;
      status_ = 255;
      break;
    }
    // Tested after each poll, so a wait of 0 still polls once, and longer waits run in 50 ms
    // steps.
    if (waited >= milliseconds) return false;
    const timespec pause{0, 50 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  status = status_;
  return true;
}

}  // namespace platform
