// Idle tasks on GLib's main loop: they run once, after the input and painting that are
// already due, and not at all once their object has gone. No display is needed.
#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/idle_task.h"

namespace {

// Runs the main loop until nothing is left to do.
void RunLoopUntilQuiet() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// A source at `priority` that notes `what` once.
void NoteAt(int priority, std::vector<std::string>& order, const char* what) {
  struct Note {
    std::vector<std::string>* order;
    const char* what;
  };
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        const auto* note = static_cast<Note*>(data);
        note->order->push_back(note->what);
        return G_SOURCE_REMOVE;
      },
      new Note{&order, what}, [](gpointer data) { delete static_cast<Note*>(data); });
}

TEST(IdleTaskGtk, RunsOnceAfterTheInputAndPaintingAlreadyDue) {
  std::vector<std::string> order;
  platform::IdleTask task([&] { order.push_back("task"); });
  NoteAt(GDK_PRIORITY_REDRAW, order, "paint");
  NoteAt(G_PRIORITY_DEFAULT, order, "input");
  EXPECT_TRUE(task.Pending());
  EXPECT_TRUE(order.empty()) << "the task ran before the loop";

  RunLoopUntilQuiet();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "paint", "task"}));
  EXPECT_FALSE(task.Pending());
}

TEST(IdleTaskGtk, DestroyedBeforeItsTurnItNeverRuns) {
  int runs = 0;
  auto task = std::make_unique<platform::IdleTask>([&] { ++runs; });
  task.reset();
  RunLoopUntilQuiet();
  EXPECT_EQ(runs, 0);
}

TEST(IdleTaskGtk, TheTaskMayEndItsOwnObject) {
  int runs = 0;
  std::unique_ptr<platform::IdleTask> task;
  task = std::make_unique<platform::IdleTask>([&] {
    task.reset();
    ++runs;
  });
  RunLoopUntilQuiet();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(task, nullptr);
}

}  // namespace
