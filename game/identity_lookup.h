#pragma once
// One address lookup at a time per game window. A page that asks for the identity again
// while a lookup runs starts no second request: its call is folded into the running lookup,
// whose one answer serves every call made meanwhile. A lookup whose time ran out (the page
// got the fallback address) may still be waiting for its server; until that request has
// ended, a new call is answered with the fallback address at once, without a request.
#include <atomic>
#include <functional>
#include <memory>

namespace game {

class IdentityLookupGate {
 public:
  enum class Step {
    startLookup,     // none runs: start one (its request wrapped with Wrap, Answered when answered)
    joinRunning,     // one runs and its answer is still to come: nothing more to do
    answerFallback,  // its answer went out, its request still runs: answer the fallback now
  };

  // What a call for the identity does now. User-interface thread.
  Step Request();
  // The lookup's answer (found or not, in time or not) went to the page.
  void Answered() { answerPending_ = false; }
  // The lookup's request as its worker runs it: marked as running while it lasts. The
  // answer holds the gate's shared state, so it may outlive the gate.
  std::function<void()> Wrap(std::function<void()> request) const;

 private:
  std::shared_ptr<std::atomic<bool>> requestRunning_ = std::make_shared<std::atomic<bool>>(false);
  bool answerPending_ = false;
};

}  // namespace game
