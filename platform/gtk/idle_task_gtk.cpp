// Idle tasks on GLib's main loop, at idle priority: GDK's layout and painting (redraw
// priority) and all input come first.
#include <glib.h>

#include "platform/idle_task.h"

namespace platform {

IdleTask::IdleTask(std::function<void()> task) : task_(std::move(task)) {
  struct Call {
    static gboolean Dispatch(gpointer self) {
      Run(*static_cast<IdleTask*>(self));
      return G_SOURCE_REMOVE;
    }
  };
  id_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Call::Dispatch, this, nullptr);
}

IdleTask::~IdleTask() {
  if (id_ != 0) g_source_remove(static_cast<guint>(id_));
}

}  // namespace platform
