/*
 * Runs one self-update check on a worker thread. The constructor copies the settings, Start runs
 * WorkerMain on a new thread, and Run does the check: it fetches the version file, compares its
 * first line with the running version, then fetches the new executable and verifies it before
 * handing it to the swap. Each early exit logs its reason and posts a result code to the notify
 * window through Post. Downloads get tick-stamped names and are held while they exist. A
 * remembered refusal is checked against the downloaded file's SHA-256 before the verifier runs.
 */
#include "update/update_checker.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/file_digest.h"
#include "platform/held_file.h"
#include "platform/files.h"
#include "platform/post_message.h"
#include "platform/product_log.h"
#include "platform/thread.h"
#include "platform/tick_count.h"
#include "update/download_verifier.h"
#include "update/download_limits.h"
#include "update/file_downloader.h"
#include "update/refused_release.h"
#include "update/small_file.h"
#include "update/release_version.h"
#include "update/swap_gate.h"
#include "update/update_leftovers.h"
#include "update/update_result.h"
#include "update/update_urls.h"
#include "update/version_line.h"
#include "update/version_number.h"

namespace update {

UpdateChecker::UpdateChecker(platform::WindowHandle notifyWindow, const std::string& version,
                             const std::string& server, std::int32_t port, const std::string& versionUrl,
                             const std::string& exeUrl, const std::string& updateKey)
    : notifyWindow_(notifyWindow) {
  settings_.versionPath = versionUrl;
  settings_.exePath = exeUrl;
  settings_.server = server;
  settings_.localVersion = version;
  settings_.port = port;
  // DirectoryOf gives an empty string for a path without a separator; RemoveUnfinishedDownloads
  // then does nothing with it.
  settings_.workDir = DirectoryOf(platform::ExecutablePath());
  settings_.updateKey = updateKey;
}

// `this` is the thread argument, so the object must outlive the worker; WorkerMain casts it back
// and calls Run.
bool UpdateChecker::Start() { return platform::StartThread(&UpdateChecker::WorkerMain, this, "update-worker"); }

void UpdateChecker::WorkerMain(void* checker) { static_cast<UpdateChecker*>(checker)->Run(); }

void UpdateChecker::Post(unsigned code) {
  // The first parameter carries this object's address, so the window can tell which checker
  // posted; the second is always 0.
  platform::PostWindowMessage(notifyWindow_, code, reinterpret_cast<std::uintptr_t>(this), 0);
}

void UpdateChecker::Run() {
  const UpdateSettings& s = settings_;
  // Downloads an earlier run left unfinished would otherwise stay for good: each run
  // names its own with a new stamp.
  RemoveUnfinishedDownloads(s.workDir, {FileNameOfPath(s.versionPath), FileNameOfPath(s.exePath),
                                        FileNameOfPath(s.exePath + ".minisig")});
  // StampText writes the tick count as a signed 32-bit decimal: a count of 4294967295 gives "-1",
  // a form IsStampedDownloadOf still accepts when a later start cleans up.
  const std::string stamp = StampText(platform::TickCount());

  // The version file. Each download is held from the moment it exists, so that another
  // running copy's clean-up of unfinished downloads does not take it.
  const std::string versionFile = TemporaryName(s.workDir, stamp, s.versionPath);
  std::unique_ptr<platform::HeldFile> versionHold = platform::HeldFile::Create(versionFile);
  FileDownloader versionDownload(BuildUrl(s.server, s.port, s.versionPath), versionFile, kVersionFileLimits);
  if (!versionDownload.Download()) {
    // Every failure path drops the hold before it removes the file that was held.
    versionHold.reset();
    platform::RemoveFile(versionFile);
    platform::LogEvent("update check failed", "version file not fetched: " + versionDownload.Failure());
    return Post(kVersionDownloadFailed);
  }
  // Only the first kVersionLineBytes are read, which is enough for FirstVersionLine; the file is
  // removed whether or not it could be read.
  const std::optional<std::string> start = ReadFileStart(versionFile, kVersionLineBytes);
  versionHold.reset();
  platform::RemoveFile(versionFile);
  if (!start) {
    platform::LogEvent("update check failed", "the downloaded version file cannot be opened");
    return Post(kVersionFileUnreadable);
  }
  const std::string line = FirstVersionLine(*start);
  // IsNewer compares the parsed versions, so an offer that is equal or older ends the check with
  // kUpdateNotNeeded.
  if (!IsNewer(ParseVersion(line), ParseVersion(s.localVersion))) {
    platform::LogEvent("update check", "version " + s.localVersion + " is current (the server offers " + line + ")");
    return Post(kUpdateNotNeeded);
  }
  const std::string update = "update " + line;
  // A line in another form could never be matched by a release's own version.
  if (const std::string problem = OfferedVersionProblem(line); !problem.empty()) {
    platform::LogEvent(update + " refused", problem);
    return Post(kExecutableRefused);
  }

  // A refusal of this release, for this install, while it holds.
  const std::string install = platform::ExecutablePath();
  const std::string refusedPath = RefusedReleasePath(install);
  std::optional<RefusedRelease> refused = LoadRefusedRelease(refusedPath);
  // A refusal that no longer holds for this install, offered line and time is deleted, so the
  // release is judged as a new one.
  if (refused && !StillRefuses(*refused, install, line, SecondsNow())) {
    ForgetRefusedRelease(refusedPath);
    refused.reset();
  }

  // The new executable, verified before anything can run it.
  const DownloadVerifier verifier(s, SignatureSource{BuildUrl(s.server, s.port, s.exePath + ".minisig"),
                                                     TemporaryName(s.workDir, stamp, s.exePath + ".minisig")});
  // This is asked before anything is downloaded, so no executable is fetched when none could pass.
  if (const std::string none = verifier.WhyNoneCanBeAccepted(); !none.empty()) {
    platform::LogEvent(update + " refused", none);
    return Post(kExecutableRefused);
  }
  const std::string download = TemporaryName(s.workDir, stamp, s.exePath);
  std::unique_ptr<platform::HeldFile> hold = platform::HeldFile::Create(download);
  FileDownloader executableDownload(BuildUrl(s.server, s.port, s.exePath), download, kExecutableLimits);
  // Removes the download; `why` goes to the log and the release is tried again next time.
  const auto notInstalled = [&](const std::string& why) {
    // hold is captured by reference, so resetting it ends the hold before the removal; no refusal
    // is saved, so the release is fetched again at the next start.
    hold.reset();
    platform::RemoveFile(download);
    platform::LogEvent(update + " not installed", why + "; it is tried again at the next start");
    Post(kExecutableRefused);
  };
  if (!executableDownload.Download()) return notInstalled("download failed: " + executableDownload.Failure());
  const std::optional<platform::FileDigest> digest = platform::FileSha256(download);
  if (!digest) return notInstalled("the downloaded file cannot be read");
  const std::string identity = std::to_string(digest->size) + " bytes, SHA-256 " + digest->sha256;
  // A download whose digest matches the refused file's is dropped without verification; any other
  // digest clears the refusal and goes on to the verifier.
  if (refused) {
    if (refused->sha256 == digest->sha256) {
      hold.reset();
      platform::RemoveFile(download);
      platform::LogEvent(update + " skipped",
                         "refused before (" + refused->reason + "); the server still serves that file (" + identity +
                             "); the refusal ends a day after it was made, or when the server serves another file");
      return Post(kExecutableRefused);
    }
    // The server serves another file than the refused one: it is judged afresh.
    ForgetRefusedRelease(refusedPath);
  }

  const ReleaseVerdict verdict = verifier.Check(download, line);
  // unchecked saves nothing, so the release is tried again; refused saves this file's size and
  // digest, so later starts skip it while the server serves the same file.
  if (verdict.kind == ReleaseVerdict::Kind::unchecked) return notInstalled(verdict.reason);
  if (verdict.kind == ReleaseVerdict::Kind::refused) {
    RefusedRelease refusal;
    refusal.install = install;
    refusal.offered = line;
    refusal.refusedAt = SecondsNow();
    refusal.size = digest->size;
    refusal.sha256 = digest->sha256;
    refusal.reason = verdict.reason;
    hold.reset();
    platform::RemoveFile(download);
    SaveRefusedRelease(refusedPath, refusal);
    platform::LogEvent(update + " refused", verdict.reason + " (" + identity + ")");
    return Post(kExecutableRefused);
  }

  // The swap ends the process, now or when the game window ends; the new version is on
  // trial until its first window shows.
  platform::LogEvent(update + " accepted", "installing it in place of version " + s.localVersion + " (" + identity +
                                               ", signed by " + verifier.TrustedSigner() + ")");
  // At the next start, BeginStartOnTrial compares this digest with the executable's to tell
  // whether the swap put the new file in place.
  TrialRecord trial;
  trial.offered = line;
  trial.size = digest->size;
  trial.sha256 = digest->sha256;
  // The hold moves into the swap; only these three outcomes come back here, and of them only a
  // failed swap posts a message.
  switch (SwapNowOrAfterGame(download, trial, std::move(hold))) {
    case SwapRequestResult::failed:
      platform::LogEvent(update + " not installed", "the swap script could not be written or started");
      Post(kSwapScriptFailed);
      break;
    case SwapRequestResult::deferred:
      platform::LogEvent(update + " waiting", "it is installed when the game window closes");
      break;
    case SwapRequestResult::superseded:
      platform::LogEvent(update + " not installed", "the program was restarted; the new copy checks again");
      break;
  }
}

}  // namespace update
