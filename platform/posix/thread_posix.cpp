/*
 * Runs a function on a detached POSIX thread, passing the function and its parameter through a
 * heap record that the new thread copies and frees before calling the function.
 */
#include <pthread.h>

#include "platform/thread.h"

namespace platform {
namespace {

struct ThreadStart {
  ThreadFunction function;
  void* parameter;
};

void* ThreadMain(void* data) {
  const ThreadStart start = *static_cast<ThreadStart*>(data);
  delete static_cast<ThreadStart*>(data);
  start.function(start.parameter);
  return nullptr;
}

}  // namespace

bool StartThread(ThreadFunction function, void* parameter, const char* name) {
  auto* start = new ThreadStart{function, parameter};
  pthread_t thread;
  if (pthread_create(&thread, nullptr, ThreadMain, start) != 0) {
    // The thread never started, so nothing else frees the record.
    delete start;
    return false;
  }
  pthread_setname_np(thread, name);
  pthread_detach(thread);
  return true;
}

}  // namespace platform
