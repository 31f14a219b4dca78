#pragma once
// Work the user-interface thread does once nothing more urgent is queued: pending input,
// layout and painting go first, so a window shown just before is on the screen when the
// task runs. For work a window can start after it has appeared.
#include <cstdint>
#include <functional>

namespace platform {

class IdleTask {
 public:
  // Schedules `task` to run once, from whichever message loop runs next on this thread
  // (the program's own or a modal one). Destroying the object before then cancels it; the
  // task itself may destroy it. Where the system cannot schedule it (Windows: no timer
  // left), the task runs at once, inside the constructor.
  explicit IdleTask(std::function<void()> task);
  ~IdleTask();
  IdleTask(const IdleTask&) = delete;
  IdleTask& operator=(const IdleTask&) = delete;

  // True until the task has started or been cancelled.
  bool Pending() const { return id_ != 0; }

 private:
  // Called by the backend when the task's turn comes.
  static void Run(IdleTask& self);

  std::function<void()> task_;
  std::uintptr_t id_ = 0;  // the backend's handle of the scheduled call
  int deferrals_ = 0;      // times the backend found more urgent work when its turn came
};

}  // namespace platform
