// Background work waited for on the user-interface thread, painting meanwhile.
#include <windows.h>

#include <memory>
#include <utility>

#include "platform/background_work.h"
#include "platform/thread.h"

namespace platform {
namespace {

struct Job {
  std::function<void()> work;
  HANDLE ended = nullptr;
  ~Job() {
    if (ended != nullptr) CloseHandle(ended);
  }
};

void RunWork(void* data) {
  std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(data));
  (*job)->work();
  SetEvent((*job)->ended);
}

// Waits for `ended` until `deadline`, dispatching the paint messages of this thread's
// windows as they come. True when the event came first.
bool WaitPainting(HANDLE ended, ULONGLONG deadline) {
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return false;
    const DWORD wait = MsgWaitForMultipleObjectsEx(1, &ended, static_cast<DWORD>(deadline - now), QS_PAINT,
                                                   MWMO_INPUTAVAILABLE);
    if (wait == WAIT_OBJECT_0) return true;
    if (wait != WAIT_OBJECT_0 + 1) return WaitForSingleObject(ended, 0) == WAIT_OBJECT_0;
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
  }
}

}  // namespace

void RunInBackground(std::function<void()> work, unsigned limitMs, std::function<void(bool finished)> done) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (job->ended == nullptr) {
    done(false);
    return;
  }
  const ULONGLONG deadline = GetTickCount64() + limitMs;
  auto* forWorker = new std::shared_ptr<Job>(job);
  if (!StartThread(RunWork, forWorker, "background")) {
    delete forWorker;
    done(false);
    return;
  }
  done(WaitPainting(job->ended, deadline));
}

}  // namespace platform
