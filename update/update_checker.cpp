#include "update/update_checker.h"

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/post_message.h"
#include "platform/thread.h"
#include "platform/tick_count.h"
#include "update/download_verifier.h"
#include "update/file_downloader.h"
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
  FileDownloader versionDownload(BuildUrl(s.server, s.port, s.versionPath), versionFile);
  if (!versionDownload.Download()) return Post(kVersionDownloadFailed);
  std::FILE* file = platform::OpenFile(versionFile, "rb");
  if (file == nullptr) {
    platform::RemoveFile(versionFile);
    return Post(kVersionFileUnreadable);
  }
  char bytes[kVersionLineBytes];
  const std::size_t read = std::fread(bytes, 1, sizeof(bytes), file);
  std::fclose(file);
  platform::RemoveFile(versionFile);
  const std::string line = FirstVersionLine(std::string_view(bytes, read));
  if (!IsNewer(ParseVersion(line), ParseVersion(s.localVersion))) return Post(kUpdateNotNeeded);

  // The new executable, verified before anything can run it.
  const DownloadVerifier verifier(s, stamp);
  if (!verifier.CanAcceptAny()) return Post(kExecutableRefused);
  const std::string download = TemporaryName(s.workDir, stamp, s.exePath);
  FileDownloader executableDownload(BuildUrl(s.server, s.port, s.exePath), download);
  if (!executableDownload.Download()) return Post(kExecutableRefused);
  if (!verifier.Accepts(download)) {
    platform::RemoveFile(download);
    return Post(kExecutableRefused);
  }

  // The swap ends the process, now or when the game window ends.
  if (SwapNowOrAfterGame(download) == SwapRequestResult::failed) Post(kSwapScriptFailed);
}

}  // namespace update
