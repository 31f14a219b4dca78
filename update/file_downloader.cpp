/*
 * Fetches one address into a local file under the given limits and turns a failed outcome into
 * words for the log. A FileDownloader remembers a success, so Download can be called again without
 * fetching twice, and it keeps the last failure's words. A failed fetch deletes whatever partial
 * file it left.
 */
#include "update/file_downloader.h"

#include "platform/files.h"
#include "platform/startup_services.h"

namespace update {
namespace {

// Uses the largest whole unit: 268435456 gives "256 MiB", 262144 gives "256 KiB", and 1500 stays
// "1500 bytes".
std::string SizeText(std::uint64_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string DescribeDownloadFailure(const platform::HttpDownloadOutcome& outcome,
                                    const platform::HttpDownloadLimits& limits) {
  using platform::HttpDownloadResult;
  switch (outcome.result) {
    case HttpDownloadResult::ok: return {};
    case HttpDownloadResult::connectionFailed: return "no connection to the server, or it broke off";
    case HttpDownloadResult::untrustedCertificate: return "the server's certificate is not trusted";
    case HttpDownloadResult::timedOut:
      return "the server did not deliver it in time (" + std::to_string(limits.deadlineSeconds) + " s)";
    case HttpDownloadResult::statusUnreadable: return "the server's answer carries no HTTP status";
    case HttpDownloadResult::badStatus: return "the server answered status " + std::to_string(outcome.status);
    case HttpDownloadResult::tooLarge: return "larger than " + SizeText(limits.maxBytes);
    case HttpDownloadResult::cannotCreateFile: return "the local file could not be created";
    case HttpDownloadResult::writeFailed: return "writing the local file failed";
    case HttpDownloadResult::bodyTooShort: return "the answer ended before its announced length";
  }
  // Only for a result outside the listed cases.
  return "failed";
}

bool FileDownloader::Download() {
  if (done_) return true;
  // Cleared so that Failure never shows the reason from a previous call.
  failure_.clear();
  if (url_.empty()) {
    failure_ = "no update server is configured";
    return false;
  }
  const platform::HttpDownloadOutcome outcome =
      platform::HttpDownloadToFile(url_, localPath_, platform::ApplicationTitle(), limits_);
  if (outcome.result != platform::HttpDownloadResult::ok) {
    failure_ = DescribeDownloadFailure(outcome, limits_);
    // Which address was tried: a slip in server or port shows here.
    if (outcome.result == platform::HttpDownloadResult::connectionFailed) failure_ += " (" + url_ + ")";
    // A failed fetch may have created or partly written the file; removing it means a failure
    // leaves nothing behind.
    if (platform::FileExists(localPath_)) platform::RemoveFile(localPath_);
    return false;
  }
  done_ = true;
  return true;
}

}  // namespace update
