#include "update/swap_gate.h"

#include <condition_variable>
#include <mutex>

#include "update/update_swap.h"

namespace update {
namespace {

struct GateState {
  std::mutex mutex;
  std::condition_variable swapEnded;
  bool gameOpen = false;
  bool swapping = false;  // a swap is under way: it ends the process unless it fails
  std::string waiting;    // a verified download waiting for the game window to end
};

// Never destroyed: the worker and the end of the process may both still reach it.
GateState& State() {
  static GateState* state = new GateState;
  return *state;
}

}  // namespace

void GameWindowOpened() {
  GateState& state = State();
  std::unique_lock lock(state.mutex);
  // A swap under way ends the process in a moment; the game window does not open first.
  state.swapEnded.wait(lock, [&] { return !state.swapping; });
  state.gameOpen = true;
}

void GameWindowEnded() {
  GateState& state = State();
  std::string download;
  {
    std::lock_guard lock(state.mutex);
    state.gameOpen = false;
    if (state.waiting.empty()) return;
    download.swap(state.waiting);
    state.swapping = true;
  }
  SwapExecutable(download, false);
  std::lock_guard lock(state.mutex);
  state.swapping = false;
  state.swapEnded.notify_all();
}

bool UpdateWaitsForGameEnd() {
  GateState& state = State();
  std::lock_guard lock(state.mutex);
  return !state.waiting.empty();
}

SwapRequestResult SwapNowOrAfterGame(const std::string& download) {
  GateState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.gameOpen) {
      state.waiting = download;
      return SwapRequestResult::deferred;
    }
    state.swapping = true;
  }
  SwapExecutable(download, true);
  std::lock_guard lock(state.mutex);
  state.swapping = false;
  state.swapEnded.notify_all();
  return SwapRequestResult::failed;
}

}  // namespace update
