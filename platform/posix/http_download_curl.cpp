// HTTP GET to a file through libcurl.
#include <curl/curl.h>

#include <cstdio>

#include "platform/file_stream.h"
#include "platform/http_download.h"
#include "platform/posix/curl_get.h"

namespace platform {
namespace {

// State shared with WriteBody through CURLOPT_WRITEDATA. It holds the handle to read the status
// from, the output file, the byte cap and the count so far. Its flags record why WriteBody
// stopped, because libcurl reports any such stop only as a write error.
struct Transfer {
  CURL* curl = nullptr;
  std::FILE* file = nullptr;
  std::uint64_t maxBytes = 0;
  std::uint64_t received = 0;
  bool writeFailed = false;
  bool tooLarge = false;
};

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// Returning fewer bytes than it was given makes libcurl abort the transfer with a write error.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  long status = 0;
  curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
  // The body of a failed request is not wanted: stop at once.
  if (!IsSuccess(status)) return 0;
  const std::size_t bytes = size * count;
  // Written as a subtraction so it cannot overflow, since received never exceeds maxBytes. With a
  // cap of 100 and 90 received, a 20-byte chunk fails because 20 > 10.
  if (bytes > transfer->maxBytes - transfer->received) {
    transfer->tooLarge = true;
    return 0;
  }
  transfer->received += bytes;
  if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
    transfer->writeFailed = true;
    return 0;
  }
  return bytes;
}

// Maps only libcurl's own failures; the caller sorts out write aborts and bad statuses before it
// gets here.
HttpDownloadResult ResultOf(CURLcode code) {
  switch (code) {
    case CURLE_OK: return HttpDownloadResult::ok;
    case CURLE_PARTIAL_FILE: return HttpDownloadResult::bodyTooShort;
    case CURLE_FILESIZE_EXCEEDED: return HttpDownloadResult::tooLarge;
    case CURLE_OPERATION_TIMEDOUT: return HttpDownloadResult::timedOut;
    case CURLE_PEER_FAILED_VERIFICATION: return HttpDownloadResult::untrustedCertificate;
    default: return HttpDownloadResult::connectionFailed;
  }
}

}  // namespace

HttpDownloadOutcome HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                       const std::string& userAgent, const HttpDownloadLimits& limits) {
  Transfer transfer;
  transfer.maxBytes = limits.maxBytes;
  transfer.curl = posix::NewCurlHandle();
  // A status of 0 means none was read.
  if (transfer.curl == nullptr) return {HttpDownloadResult::connectionFailed, 0};
  transfer.file = OpenFile(localPath, "wb");
  if (transfer.file == nullptr) {
    curl_easy_cleanup(transfer.curl);
    return {HttpDownloadResult::cannotCreateFile, 0};
  }

  CURL* curl = transfer.curl;
  // Always from the server: caches on the way are told not to answer.
  curl_slist* headers = posix::SetUpGet(curl, url, userAgent);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(kConnectSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(limits.deadlineSeconds));
  // A transfer that moves less than one byte a second for this long has stalled.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(kStallSeconds));
  // An answer announcing a larger body is refused before any of it is read.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  // A status of 0 means no response line arrived.
  const bool haveStatus = curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status != 0;
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  // Closing can fail while flushing buffered data, so the result is kept and checked after the
  // other causes.
  const bool closed = std::fclose(transfer.file) == 0;
  const int shownStatus = haveStatus ? static_cast<int>(status) : 0;

  // The flags come before the CURLcode, because WriteBody's stops surface only as a generic write
  // error. A bad status comes before tooLarge, because WriteBody stops at the status first.
  if (transfer.writeFailed) return {HttpDownloadResult::writeFailed, shownStatus};
  if (haveStatus && !IsSuccess(status)) return {HttpDownloadResult::badStatus, shownStatus};
  if (transfer.tooLarge) return {HttpDownloadResult::tooLarge, shownStatus};
  if (code != CURLE_OK) return {ResultOf(code), shownStatus};
  // The transfer finished cleanly but gave no status.
  if (!haveStatus) return {HttpDownloadResult::statusUnreadable, 0};
  if (!closed) return {HttpDownloadResult::writeFailed, shownStatus};
  return {HttpDownloadResult::ok, shownStatus};
}

}  // namespace platform
