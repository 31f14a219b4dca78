#include <windows.h>
// After windows.h.
#include <process.h>

#include <cstdint>

#include "platform/thread.h"

namespace platform {
namespace {

struct ThreadStart {
  ThreadFunction function;
  void* parameter;
};

unsigned __stdcall ThreadMain(void* data) {
  const ThreadStart start = *static_cast<ThreadStart*>(data);
  delete static_cast<ThreadStart*>(data);
  start.function(start.parameter);
  return 0;
}

}  // namespace

bool StartThread(ThreadFunction function, void* parameter, const char*) {
  auto* start = new ThreadStart{function, parameter};
  // The C runtime's thread start, so that the runtime's per-thread state is set up.
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, ThreadMain, start, 0, nullptr);
  if (thread == 0) {
    delete start;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  return true;
}

}  // namespace platform
