#include "update/swap_trial.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/file_digest.h"
#include "platform/files.h"
#include "platform/path_names.h"
#include "platform/process.h"
#include "platform/product_log.h"
#include "update/record_text.h"
#include "update/refused_release.h"
#include "update/small_file.h"
#include "update/swap_script.h"
#include "update/update_files.h"
#include "update/update_leftovers.h"
#include "update/update_urls.h"

namespace update {
namespace {

constexpr std::size_t kMaxRecordBytes = 4096;
// How often the watcher looks whether the new version has kept itself.
constexpr int kWatchStepMilliseconds = 200;

// The trial of this run, when it is on one (user-interface thread only).
struct Trial {
  bool on = false;
  std::string recordPath;
  std::string offered;
};

Trial& ThisRun() {
  static Trial trial;
  return trial;
}

std::string BackupBeside(const std::string& executable) {
  return DirectoryOf(executable) + platform::kPathSeparator + kBackupFileName;
}

// The new version ended before its window showed (or could not start at all): the
// previous one, the running watcher's own file, takes its place again and starts.
int TakeBack(const std::string& executable, const std::string& recordPath, const TrialRecord& record,
             const std::string& why) {
  const std::string update = "update " + record.offered;
  const std::string previous = platform::ExecutablePath();
  // The ended program's file may stay locked for a moment (Windows).
  bool restored = false;
  for (int attempt = 0; attempt < 25 && !restored; ++attempt) {
    restored = platform::RenameReplacing(previous, executable);
    if (!restored) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  if (!restored) {
    platform::LogEvent(update + " not taken back", why + "; the previous version could not be put back from " + previous);
    return 1;
  }
  RefusedRelease refused;
  refused.install = executable;
  refused.offered = record.offered;
  refused.refusedAt = SecondsNow();
  refused.size = record.size;
  refused.sha256 = record.sha256;
  refused.reason = why;
  SaveRefusedRelease(RefusedReleasePath(executable), refused);
  platform::RemoveFile(recordPath);
  platform::LogEvent(update + " taken back", why + "; the previous version is back in place (" +
                                                 std::to_string(record.size) + " bytes, SHA-256 " + record.sha256 +
                                                 " refused)");
  platform::PutEnvironmentVariable(kSwapResultVariable, std::string(kSwapTakenBack));
  platform::TakeEnvironmentVariable(kWatchedVariable);
  if (!platform::StartProgram(executable)) {
    platform::LogEvent("restart failed", "cannot start " + executable);
    return 1;
  }
  return 0;
}

// This process is the previous version, started from the backup's path to watch the new
// one at `executable`.
int Watch(const std::string& executable) {
  platform::LogAsProgram(platform::ProgramNameOf(executable));
  const std::string recordPath = TrialRecordPath(executable);
  const std::optional<TrialRecord> record = ReadTrialRecord(recordPath);
  platform::PutEnvironmentVariable(kWatchedVariable, "1");
  const std::unique_ptr<platform::ChildProcess> child = platform::ChildProcess::Start(executable);
  if (!record) return child ? 0 : 1;  // nothing is on trial
  if (!child) return TakeBack(executable, recordPath, *record, "the new version could not be started");
  int status = 0;
  while (!child->WaitForEnd(kWatchStepMilliseconds, status)) {
    if (!platform::FileExists(recordPath)) return 0;  // its window showed: it stays
  }
  if (!platform::FileExists(recordPath)) return 0;
  return TakeBack(executable, recordPath, *record,
                  "the new version ended before its window showed (exit status " + std::to_string(status) + ")");
}

}  // namespace

std::string TrialRecordText(const TrialRecord& record) {
  return "offered=" + RecordValue(record.offered) + "\nsize=" + std::to_string(record.size) +
         "\nsha256=" + RecordValue(record.sha256) + "\n";
}

std::optional<TrialRecord> ParseTrialRecord(std::string_view text) {
  TrialRecord record;
  bool haveSize = false;
  ForEachRecordLine(text, [&](std::string_view key, std::string_view value) {
    if (key == "offered") {
      record.offered = std::string(value);
    } else if (key == "size") {
      record.size = 0;
      haveSize = !value.empty();
      for (const char c : value) {
        if (c < '0' || c > '9') {
          haveSize = false;
          break;
        }
        record.size = record.size * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else if (key == "sha256") {
      record.sha256 = std::string(value);
    }
  });
  if (!haveSize || record.sha256.size() != 64) return std::nullopt;
  return record;
}

std::string TrialRecordPath(const std::string& executable) {
  return DirectoryOf(executable) + platform::kPathSeparator + kTrialFileName;
}

bool WriteTrialRecord(const std::string& path, const TrialRecord& record) {
  return WriteFileReplacing(path, TrialRecordText(record));
}

std::optional<TrialRecord> ReadTrialRecord(const std::string& path) {
  const std::optional<std::string> text = ReadFileStart(path, kMaxRecordBytes);
  if (!text) return std::nullopt;
  return ParseTrialRecord(*text);
}

TrialStart BeginStartOnTrial(int& exitCode) {
  exitCode = 0;
  if (const std::optional<std::string> watched = platform::TakeEnvironmentVariable(kWatchVariable)) {
    exitCode = Watch(*watched);
    return TrialStart::end;
  }
  const bool watched = platform::TakeEnvironmentVariable(kWatchedVariable).has_value();
  const std::string executable = platform::ExecutablePath();
  // The backup started by hand is not the program on trial.
  if (executable.empty() || platform::FileNameOf(executable) == kBackupFileName) return TrialStart::run;
  const std::string recordPath = TrialRecordPath(executable);
  const std::optional<TrialRecord> record = ReadTrialRecord(recordPath);
  if (!record) {
    if (platform::FileExists(recordPath)) platform::RemoveFile(recordPath);
    return TrialStart::run;
  }
  // The swap never put the new file in place (it was killed, or failed): nothing is on
  // trial.
  const std::optional<platform::FileDigest> digest = platform::FileSha256(executable);
  if (!digest || digest->sha256 != record->sha256) {
    platform::RemoveFile(recordPath);
    return TrialStart::run;
  }
  Trial& trial = ThisRun();
  trial.recordPath = recordPath;
  trial.offered = record->offered;
  if (!watched) {
    const std::string backup = BackupBeside(executable);
    if (platform::FileExists(backup) && !platform::IsSameFile(backup, executable)) {
      platform::PutEnvironmentVariable(kWatchVariable, executable);
      if (platform::StartProgram(backup)) return TrialStart::end;
      platform::TakeEnvironmentVariable(kWatchVariable);
    }
    platform::LogEvent("update " + record->offered + " on trial without a watcher",
                       "the previous version cannot be started from " + backup);
  }
  trial.on = true;
  return TrialStart::run;
}

void EndTrialWithFirstWindow() {
  Trial& trial = ThisRun();
  if (!trial.on) return;
  trial.on = false;
  platform::RemoveFile(trial.recordPath);
  platform::LogEvent("update " + trial.offered + " kept", "its first window showed");
  // The backup and the script go as soon as the watcher, which sees the record gone, has
  // ended (Windows lets no one delete a running program's file); the next start removes
  // whatever is still left.
  const std::string executable = platform::ExecutablePath();
  std::thread([directory = DirectoryOf(executable), backup = BackupBeside(executable)] {
    for (int attempt = 0; attempt < 50; ++attempt) {
      RemoveUpdateLeftovers(directory);
      if (!platform::FileExists(backup)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }).detach();
}

}  // namespace update
