#include "update/swap_gate.h"

#include <condition_variable>
#include <mutex>

#include "platform/files.h"
#include "platform/process.h"
#include "update/update_swap.h"

namespace update {
namespace {

struct GateState {
  std::mutex mutex;
  std::condition_variable swapEnded;
  bool gameOpen = false;
  bool swapping = false;          // a swap is under way: it ends the process unless it fails
  std::string waiting;            // a verified download waiting for the game window to end
  bool restartAfterSwap = false;  // the game window's restart is left to the waiting swap
  bool copyStarted = false;       // the game window's restart started a copy of this version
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
  bool restart = false;
  {
    std::lock_guard lock(state.mutex);
    state.gameOpen = false;
    if (state.waiting.empty()) return;
    download.swap(state.waiting);
    restart = state.restartAfterSwap;
    state.swapping = true;
  }
  SwapExecutable(download, restart);
  // The swap could not be made: the restart the player asked for starts this version.
  if (restart) platform::StartProgram(platform::ExecutablePath());
  std::lock_guard lock(state.mutex);
  state.swapping = false;
  state.swapEnded.notify_all();
}

bool UpdateWaitsForGameEnd() {
  GateState& state = State();
  std::lock_guard lock(state.mutex);
  return !state.waiting.empty();
}

bool RestartThroughWaitingUpdate() {
  GateState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.waiting.empty()) {
    state.copyStarted = true;
    return false;
  }
  state.restartAfterSwap = true;
  return true;
}

SwapRequestResult SwapNowOrAfterGame(const std::string& download) {
  GateState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.copyStarted) {
      // Not swapped under the copy the restart started (it checks for updates itself).
      platform::RemoveFile(download);
      return SwapRequestResult::superseded;
    }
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
