#include "update/update_checker.h"

#include <cstdio>

#include "platform/file_digest.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/post_message.h"
#include "platform/product_log.h"
#include "platform/thread.h"
#include "platform/tick_count.h"
#include "update/download_verifier.h"
#include "update/download_limits.h"
#include "update/file_downloader.h"
#include "update/refused_release.h"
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
  settings_.workDir = DirectoryOf(platform::ExecutablePath());
  settings_.updateKey = updateKey;
}

bool UpdateChecker::Start() { return platform::StartThread(&UpdateChecker::WorkerMain, this, "update-worker"); }

void UpdateChecker::WorkerMain(void* checker) { static_cast<UpdateChecker*>(checker)->Run(); }

void UpdateChecker::Post(unsigned code) {
  platform::PostWindowMessage(notifyWindow_, code, reinterpret_cast<std::uintptr_t>(this), 0);
}

void UpdateChecker::Run() {
  const UpdateSettings& s = settings_;
  // Downloads an earlier run left unfinished would otherwise stay for good: each run
  // names its own with a new stamp.
  RemoveUnfinishedDownloads(s.workDir, {FileNameOfPath(s.versionPath), FileNameOfPath(s.exePath),
                                        FileNameOfPath(s.exePath + ".minisig")});
  const std::string stamp = StampText(platform::TickCount());

  // The version file.
  const std::string versionFile = TemporaryName(s.workDir, stamp, s.versionPath);
  FileDownloader versionDownload(BuildUrl(s.server, s.port, s.versionPath), versionFile, kVersionFileLimits);
  if (!versionDownload.Download()) {
    platform::LogEvent("update check failed", "version file not fetched: " + versionDownload.Failure());
    return Post(kVersionDownloadFailed);
  }
  std::FILE* file = platform::OpenFile(versionFile, "rb");
  if (file == nullptr) {
    platform::RemoveFile(versionFile);
    platform::LogEvent("update check failed", "the downloaded version file cannot be opened");
    return Post(kVersionFileUnreadable);
  }
  char bytes[kVersionLineBytes];
  const std::size_t read = std::fread(bytes, 1, sizeof(bytes), file);
  std::fclose(file);
  platform::RemoveFile(versionFile);
  const std::string line = FirstVersionLine(std::string_view(bytes, read));
  if (!IsNewer(ParseVersion(line), ParseVersion(s.localVersion))) {
    platform::LogEvent("update check", "version " + s.localVersion + " is current (the server offers " + line + ")");
    return Post(kUpdateNotNeeded);
  }
  const std::string update = "update " + line;

  // A release refused before is not fetched again while the version file offers it.
  const std::string refusedPath = RefusedReleasePath();
  if (const std::optional<RefusedRelease> refused = LoadRefusedRelease(refusedPath);
      refused && IsSameOffer(*refused, line)) {
    platform::LogEvent(update + " skipped", "refused before (" + refused->reason +
                                                "); waiting for the version file to offer another release");
    return Post(kExecutableRefused);
  }

  // The new executable, verified before anything can run it.
  const DownloadVerifier verifier(s, stamp);
  if (const std::string none = verifier.WhyNoneCanBeAccepted(); !none.empty()) {
    platform::LogEvent(update + " refused", none);
    return Post(kExecutableRefused);
  }
  const std::string download = TemporaryName(s.workDir, stamp, s.exePath);
  FileDownloader executableDownload(BuildUrl(s.server, s.port, s.exePath), download, kExecutableLimits);
  if (!executableDownload.Download()) {
    platform::LogEvent(update + " not installed", "download failed: " + executableDownload.Failure());
    return Post(kExecutableRefused);
  }
  if (const std::string problem = verifier.Problem(download, line); !problem.empty()) {
    RefusedRelease refused;
    refused.offered = line;
    if (const std::optional<platform::FileDigest> digest = platform::FileSha256(download)) {
      refused.size = digest->size;
      refused.sha256 = digest->sha256;
    }
    refused.reason = problem;
    platform::RemoveFile(download);
    SaveRefusedRelease(refusedPath, refused);
    platform::LogEvent(update + " refused", problem + " (" + std::to_string(refused.size) +
                                                " bytes, SHA-256 " + refused.sha256 + ")");
    return Post(kExecutableRefused);
  }

  // The swap ends the process, now or when the game window ends.
  platform::LogEvent(update + " accepted", "installing it in place of version " + s.localVersion);
  switch (SwapNowOrAfterGame(download)) {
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
