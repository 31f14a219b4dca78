#pragma once
// When the swap may happen. Ending the process throws a player out of a running game, so
// while the game window is open a verified update waits, and is carried out when the
// game window ends: the program then replaces its file and exits without restarting (the
// next start is the new version), unless the player's restart command ended the window:
// the swap then starts the new version in place of a copy of this one. While the game
// window is not open, the swap happens at once and the new version is started.
//
// The application tells this module, from its user-interface thread:
//   update::GameWindowOpened()   just before the game window's modal run starts;
//   update::GameWindowEnded()    just after it returns. When an update is waiting, this
//                                carries it out and does not return (the process ends
//                                with exit code 0); otherwise it returns at once.
// and, from the game window's restart command:
//   update::RestartThroughWaitingUpdate()   see below.
// All are safe to call whether or not an update worker runs, and from any thread.
#include <memory>
#include <string>

#include "platform/held_file.h"
#include "update/swap_trial.h"

namespace update {

void GameWindowOpened();
void GameWindowEnded();
// True while a verified update waits for the game window to end (the game window may tell
// the player that closing it installs the update).
bool UpdateWaitsForGameEnd();

// The game window's restart, before the window ends. When a verified update waits, the
// swap at the window's end starts the new version: answers true, and the caller starts
// nothing (should the swap fail, the window's end starts this version instead). Otherwise
// answers false and the caller starts a copy of this version; a verified update that
// comes after that is not swapped under the copy, which checks for updates itself: its
// download is removed.
bool RestartThroughWaitingUpdate();

// After a swap that failed and started this program again: no swap is tried in this run,
// so a swap that keeps failing does not end and restart the program over and over. A
// verified download is then removed and reported as a failed swap.
void DeclineSwapsThisRun();

enum class SwapRequestResult {
  failed,      // the swap script could not be written or started, or swaps are declined
  deferred,    // the game window is open: the swap waits for its end
  superseded,  // the game window's restart started a copy already: the download is removed
};

// The update worker's hand-over of a verified download (`trial` says what it is): swaps
// now (the process ends and this does not return) or waits for the game window to end,
// holding the download meanwhile (`hold`, or a hold of its own when null) so that no
// other running copy removes it. Each outcome goes to the log.
SwapRequestResult SwapNowOrAfterGame(const std::string& download, const TrialRecord& trial,
                                     std::unique_ptr<platform::HeldFile> hold = nullptr);

}  // namespace update
