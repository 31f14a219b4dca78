#include "update/file_downloader.h"

#include "platform/files.h"
#include "platform/http_download.h"
#include "platform/startup_services.h"

namespace update {

bool FileDownloader::Download() {
  if (done_) return true;
  if (url_.empty()) return false;
  const platform::HttpDownloadResult result =
      platform::HttpDownloadToFile(url_, localPath_, platform::ApplicationTitle());
  if (result != platform::HttpDownloadResult::ok) {
    if (platform::FileExists(localPath_)) platform::RemoveFile(localPath_);
    return false;
  }
  done_ = true;
  return true;
}

}  // namespace update
