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

}  // namespace platform::crash
