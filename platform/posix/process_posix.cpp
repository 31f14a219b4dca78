#include <spawn.h>
#include <sys/wait.h>

#include "platform/process.h"

extern char** environ;

namespace platform {

bool StartProgram(const std::string& path) {
  // The file itself, executed with its path as the only argument: no shell reads it.
  std::string argument0 = path;
  char* const argv[] = {argument0.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  return true;
}

}  // namespace platform
