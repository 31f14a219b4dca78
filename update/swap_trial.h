#pragma once
// A new version is on trial until it has shown its first window (the launcher or the game
// window): the previous one stays beside it as the swap's backup, and a new version that
// ends before its window showed (a crash, a start-up failure) is replaced by the previous
// one, which starts, logs why and remembers the release as refused.
//
// The swap writes a trial record beside the executable ("Launcher_update.trial": the
// offered version, size and SHA-256 of the new file). The new version must run under a
// watcher: the previous version, started from the backup's path in watching mode, starts
// the new one and waits until either the record is gone (the new version removed it when
// its first window showed) or the new version has ended (it puts the backup back). When
// the new version starts without a watcher (the swap did not restart it, or the watcher
// was killed), it starts the watcher in its place and ends. Whatever step is killed, the
// executable's path keeps a program that starts: a record whose file is not the one at
// the executable's path is stale, and the next start removes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct TrialRecord {
  std::string offered;  // the version file's line that offered the new version
  std::uint64_t size = 0;
  std::string sha256;  // of the new version's file
};

std::string TrialRecordText(const TrialRecord& record);
// Nothing when the text does not name the file (size and digest).
std::optional<TrialRecord> ParseTrialRecord(std::string_view text);

// The record's path beside the executable at `executable`.
std::string TrialRecordPath(const std::string& executable);
// Writes it (the swap, before it starts its script); false when it cannot be written.
bool WriteTrialRecord(const std::string& path, const TrialRecord& record);
std::optional<TrialRecord> ReadTrialRecord(const std::string& path);

enum class TrialStart {
  run,  // go on with the start
  end,  // end the process now with the exit code given (it was the watcher, or handed over to one)
};

// The first step of a start, before anything else reads or shows. Runs the watcher when
// this process was started as one; hands a new version on trial without a watcher over
// to one; removes a stale record.
TrialStart BeginStartOnTrial(int& exitCode);

// The program's first window is on the screen: a new version on trial is kept.
void EndTrialWithFirstWindow();

// The environment variables of the hand-over (the swap script sets the first).
inline constexpr const char* kWatchVariable = "LAUNCHER_SWAP_WATCH";      // the executable to watch
inline constexpr const char* kWatchedVariable = "LAUNCHER_SWAP_WATCHED";  // this run has a watcher

}  // namespace update
