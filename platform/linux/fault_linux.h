#pragma once
// The fault as the Linux signal handler received it.
#include <signal.h>
#include <ucontext.h>

#include "platform/crash.h"

namespace platform::crash {

struct Fault {
  int signal;
  const siginfo_t* info;
  const ucontext_t* context;
};

// Appends the line naming the dump open as `fd` to the product's log (found at start by
// PrepareCrashServices): "crash dump written: PATH", or "crash dump incomplete: PATH" when
// `whole` is false. System calls only, as in any other part of the handler.
void LogDumpFile(int fd, bool whole);

}  // namespace platform::crash
