#pragma once
// Work that may take a while (a request to a server) kept off the user-interface thread,
// with its answer handled back on that thread, within a time limit.
#include <functional>

namespace platform {

// Runs `work` on a worker thread and then `done(finished)` once on the user-interface
// thread: finished is true when the work ended within `limitMs` milliseconds, false when the
// limit passed first. The work then runs on unobserved, so whatever it writes must live in
// state it shares with `done` (a shared pointer), never in the caller's objects. When no
// thread can be started, `done(false)` runs at once.
//
// Windows: waits here, keeping the windows painted meanwhile (paint messages only: no input
// or other message reaches a window), so `done` has run when this returns.
// GTK: returns at once; `done` runs later from the main loop.
void RunInBackground(std::function<void()> work, unsigned limitMs, std::function<void(bool finished)> done);

}  // namespace platform
