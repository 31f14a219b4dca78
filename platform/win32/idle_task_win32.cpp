// Idle tasks as thread timers: the message loop takes WM_TIMER only when no posted
// message, input or WM_PAINT is waiting, and DispatchMessage calls the timer's procedure
// in any loop of the thread, modal ones included.
#include <windows.h>

#include <map>

#include "platform/idle_task.h"

namespace platform {
namespace {

// What keeps a task waiting: input, posted, sent and paint messages (not other timers).
constexpr UINT kBusy = QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT;
constexpr int kMaxDeferrals = 50;

// The scheduled tasks of the user-interface thread, by timer.
std::map<UINT_PTR, IdleTask*>& Scheduled() {
  static std::map<UINT_PTR, IdleTask*> tasks;
  return tasks;
}

}  // namespace

IdleTask::IdleTask(std::function<void()> task) : task_(std::move(task)) {
  struct Call {
    static void CALLBACK Timer(HWND, UINT, UINT_PTR timer, DWORD) {
      const auto found = Scheduled().find(timer);
      if (found == Scheduled().end()) {
        KillTimer(nullptr, timer);
        return;
      }
      // Messages that came in meanwhile (a window just shown gets its painting and the
      // window system's notices a little later) go first: the timer fires again. A queue
      // that never empties delays the task a limited number of times only.
      IdleTask* self = found->second;
      if (HIWORD(GetQueueStatus(kBusy)) != 0 && ++self->deferrals_ < kMaxDeferrals) return;
      KillTimer(nullptr, timer);
      Scheduled().erase(found);
      Run(*self);
    }
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Call::Timer);
  if (timer == 0) {
    // No timer left for this process: the work is done now rather than never.
    Run(*this);
    return;
  }
  Scheduled()[timer] = this;
  id_ = timer;
}

IdleTask::~IdleTask() {
  if (id_ == 0) return;
  KillTimer(nullptr, id_);
  Scheduled().erase(id_);
}

}  // namespace platform
