#include "platform/idle_task.h"

#include <utility>

namespace platform {

// The task leaves the object before it runs: it may destroy the object.
void IdleTask::Run(IdleTask& self) {
  self.id_ = 0;
  const std::function<void()> task = std::move(self.task_);
  if (task) task();
}

}  // namespace platform
