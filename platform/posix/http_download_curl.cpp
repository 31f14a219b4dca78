// HTTP GET to a file through libcurl.
#include <curl/curl.h>

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/http_download.h"
#include "platform/posix/curl_get.h"

namespace platform {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  std::FILE* file = nullptr;
  bool writeFailed = false;
  bool refusedStatus = false;
};

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  long status = 0;
  curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
  // The body of a failed request is not wanted: stop at once.
  if (!IsSuccess(status)) {
    transfer->refusedStatus = true;
    return 0;
  }
  const std::size_t bytes = size * count;
  if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
    transfer->writeFailed = true;
    return 0;
  }
  return bytes;
}

}  // namespace

HttpDownloadResult HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                      const std::string& userAgent) {
  Transfer transfer;
  transfer.curl = posix::NewCurlHandle();
  if (transfer.curl == nullptr) return HttpDownloadResult::connectionFailed;
  transfer.file = OpenFile(localPath, "wb");
  if (transfer.file == nullptr) {
    curl_easy_cleanup(transfer.curl);
    return HttpDownloadResult::cannotCreateFile;
  }

  CURL* curl = transfer.curl;
  // Always from the server: caches on the way are told not to answer.
  curl_slist* headers = posix::SetUpGet(curl, url, userAgent);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectSeconds));
  // A transfer that moves less than one byte a second for this long has stalled.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallSeconds));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  const bool haveStatus = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  const bool closed = std::fclose(transfer.file) == 0;

  if (transfer.writeFailed) return HttpDownloadResult::writeFailed;
  if (haveStatus && !IsSuccess(status)) return HttpDownloadResult::badStatus;
  if (code == CURLE_PARTIAL_FILE) return HttpDownloadResult::bodyTooShort;
  if (code != CURLE_OK) return HttpDownloadResult::connectionFailed;
  if (!haveStatus) return HttpDownloadResult::statusUnreadable;
  if (!closed) return HttpDownloadResult::writeFailed;
  return HttpDownloadResult::ok;
}

}  // namespace platform
