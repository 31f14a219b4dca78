/*
 * Decides for each identity call whether to start, join or skip a lookup. It uses a pending flag
 * kept on the user-interface thread and an atomic running flag shared with the worker's wrapped
 * request.
 */
#include "game/identity_lookup.h"

#include <utility>

namespace game {

IdentityLookupGate::Step IdentityLookupGate::Request() {
  if (answerPending_) return Step::joinRunning;
  // Checked only after the pending flag, so a lookup that was already Answered (it timed out) but
  // whose request still runs gets the fallback, not a second request.
  if (requestRunning_->load()) return Step::answerFallback;
  answerPending_ = true;
  return Step::startLookup;
}

std::function<void()> IdentityLookupGate::Wrap(std::function<void()> request) const {
  return [running = requestRunning_, request = std::move(request)] {
    running->store(true);
    request();
    running->store(false);
  };
}

}  // namespace game
