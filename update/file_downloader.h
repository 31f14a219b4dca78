#pragma once
// One HTTP download of an address into a local file.
#include <string>

#include "platform/http_download.h"
#include "update/download_limits.h"

namespace update {

class FileDownloader {
 public:
  FileDownloader(std::string url, std::string localPath,
                 const platform::HttpDownloadLimits& limits = kExecutableLimits)
      : url_(std::move(url)), localPath_(std::move(localPath)), limits_(limits) {}

  // Fetches the address into the local file. Fails on an empty address, a connection
  // that cannot be made or breaks off (bounded time-outs), an untrusted certificate
  // (https), an unreadable status or one outside 200 ... 299, a body larger than the
  // limit or not complete within the deadline, a local file that cannot be created or
  // written, and a body shorter than announced; a failure leaves no local file behind.
  // Once it has succeeded, later calls answer true at once.
  bool Download();

  // Why the last Download failed, in words for the product's log.
  const std::string& Failure() const { return failure_; }

 private:
  std::string url_;
  std::string localPath_;
  platform::HttpDownloadLimits limits_;
  bool done_ = false;
  std::string failure_;
};

// The words for a download's outcome ("the server answered status 404", ...).
std::string DescribeDownloadFailure(const platform::HttpDownloadOutcome& outcome,
                                    const platform::HttpDownloadLimits& limits);

}  // namespace update
