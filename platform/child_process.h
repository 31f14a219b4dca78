#pragma once
// A program this process starts and watches until it ends.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class ChildProcess {
 public:
  // Starts the program file `path` with no arguments, in the current directory, with this
  // process's environment, as StartProgram does; null when it could not be started.
  static std::unique_ptr<ChildProcess> Start(const std::string& path);
  // Lets the program run on; it is not ended.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits at most `milliseconds` for the program to end. True when it has ended; its exit
  // status is then in `status` (POSIX: a signal that ended it as 128 + its number).
  bool WaitForEnd(int milliseconds, int& status);

 private:
  explicit ChildProcess(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace platform
