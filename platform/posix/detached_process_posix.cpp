/*
 * Runs a script through /bin/sh, detached from this process. The spawn file actions point its
 * standard streams at /dev/null and close every descriptor from 3 up. The spawn attributes give it
 * a session of its own. The result reports only whether the spawn succeeded, not how the script
 * fares.
 */
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "platform/detached_process.h"

extern char** environ;

namespace platform {

bool StartDetachedScript(const std::string& path) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // No terminal, no descriptors of ours, a session of its own: it lives on after us.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::string shell = "/bin/sh";
  // Copied because the argument array needs non-const char pointers.
  std::string script = path;
  char* arguments[] = {shell.data(), script.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, shell.c_str(), &actions, &attributes, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return error == 0;
}

}  // namespace platform
