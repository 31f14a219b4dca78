#include "update/swap_gate.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "platform/held_file.h"
#include "platform/process.h"
#include "platform/product_log.h"
#include "update/update_swap.h"

namespace update {
namespace {

struct GateState {
  std::mutex mutex;
  std::condition_variable swapEnded;
  bool gameOpen = false;
  bool swapping = false;          // a swap is under way: it ends the process unless it fails
  std::string waiting;            // a verified download waiting for the game window to end
  TrialRecord waitingTrial;       // what it is
  std::unique_ptr<platform::HeldFile> waitingHold;  // keeps it from other copies' clean-up
  bool declined = false;          // no swap in this run (an earlier one failed)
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
  TrialRecord trial;
  std::unique_ptr<platform::HeldFile> hold;
  bool restart = false;
  {
    std::lock_guard lock(state.mutex);
    state.gameOpen = false;
    if (state.waiting.empty()) return;
    download.swap(state.waiting);
    trial = state.waitingTrial;
    hold = std::move(state.waitingHold);
    restart = state.restartAfterSwap;
    state.swapping = true;
  }
  SwapExecutable(download, trial, restart, std::move(hold));
  // The swap could not be made: the restart the player asked for starts this version.
  if (restart && !platform::StartProgram(platform::ExecutablePath())) {
    platform::LogEvent("restart failed", "cannot start " + platform::ExecutablePath());
  }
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

void DeclineSwapsThisRun() {
  GateState& state = State();
  std::lock_guard lock(state.mutex);
  state.declined = true;
}

SwapRequestResult SwapNowOrAfterGame(const std::string& download, const TrialRecord& trial,
                                     std::unique_ptr<platform::HeldFile> hold) {
  GateState& state = State();
  {
    std::lock_guard lock(state.mutex);
    if (state.declined) {
      hold.reset();  // Windows: this process's own hold would keep the file from going
      platform::RemoveFile(download);
      platform::LogEvent("update not installed", "the swap failed when it was last tried; it is tried at the next start");
      return SwapRequestResult::failed;
    }
    if (state.copyStarted) {
      // Not swapped under the copy the restart started (it checks for updates itself).
      hold.reset();
      platform::RemoveFile(download);
      platform::LogEvent("update left to the restarted program", "the restart started it before the update came");
      return SwapRequestResult::superseded;
    }
    if (state.gameOpen) {
      state.waiting = download;
      state.waitingTrial = trial;
      // A hold that lets no one write it from now on, then the caller's is let go.
      state.waitingHold = platform::HeldFile::Hold(download);
      if (!state.waitingHold) state.waitingHold = std::move(hold);
      platform::LogEvent("update waits for the game window to close");
      return SwapRequestResult::deferred;
    }
    state.swapping = true;
  }
  SwapExecutable(download, trial, true, std::move(hold));
  std::lock_guard lock(state.mutex);
  state.swapping = false;
  state.swapEnded.notify_all();
  return SwapRequestResult::failed;
}

}  // namespace update
