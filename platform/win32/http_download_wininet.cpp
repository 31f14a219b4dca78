// HTTP GET to a file through WinINet.
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/http_download.h"
#include "platform/win32/wininet_request.h"

namespace platform {
namespace {

// The body length the answer announces, or -1 when it announces none.
std::int64_t AnnouncedLength(HINTERNET request) {
  // Room for 32 wide characters; the size is given in bytes, as HttpQueryInfoW expects.
  wchar_t text[32] = {};
  DWORD size = sizeof(text);
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  wchar_t* end = nullptr;
  const long long length = std::wcstoll(text, &end, 10);
  // A header with no digits or a negative value counts as no announced length.
  if (end == text || length < 0) return -1;
  return length;
}

// Why a request could not be sent, from WinINet's error.
HttpDownloadResult SendFailure(DWORD error) {
  // Certificate failures are told apart from timeouts and from every other error, which counts as
  // a failed connection.
  switch (error) {
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_INVALID_CERT:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_CERT_REV_FAILED:
    case ERROR_INTERNET_SEC_CERT_NO_REV: return HttpDownloadResult::untrustedCertificate;
    case ERROR_INTERNET_TIMEOUT: return HttpDownloadResult::timedOut;
    default: return HttpDownloadResult::connectionFailed;
  }
}

}  // namespace

HttpDownloadOutcome HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                       const std::string& userAgent, const HttpDownloadLimits& limits) {
  // Always from the server, never from the cache; bytes as they are. An https address
  // gets INTERNET_FLAG_SECURE and WinINet's own certificate checks.
  win32::DeadlineRequest get(GetTickCount64() + static_cast<ULONGLONG>(limits.deadlineSeconds) * 1000);
  if (!get.Send(url, userAgent, INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_TRANSFER_BINARY,
                kConnectSeconds * 1000, kStallSeconds * 1000)) {
    return {SendFailure(GetLastError()), 0};
  }
  const DWORD status = win32::ResponseStatus(get.Handle());
  // A status of 0 means it could not be read.
  if (status == 0) return {HttpDownloadResult::statusUnreadable, 0};
  const int shownStatus = static_cast<int>(status);
  // The status is returned with the result so it can be shown, for example 404.
  if (status < 200 || status > 299) return {HttpDownloadResult::badStatus, shownStatus};
  const std::int64_t announced = AnnouncedLength(get.Handle());
  // An announced size over the limit is refused before any file is created; a length of 0 or none
  // is checked only while reading.
  if (announced > 0 && static_cast<std::uint64_t>(announced) > limits.maxBytes) {
    return {HttpDownloadResult::tooLarge, shownStatus};
  }
  std::FILE* file = OpenFile(localPath, "wb");
  if (file == nullptr) return {HttpDownloadResult::cannotCreateFile, shownStatus};

  std::uint64_t received = 0;
  // Large reads: each one is a call on the request's helper thread.
  std::vector<char> buffer(64 * 1024);
  HttpDownloadResult result = HttpDownloadResult::ok;
  for (;;) {
    DWORD read = 0;
    if (!get.Read(buffer.data(), static_cast<DWORD>(buffer.size()), read)) {
      result = GetLastError() == ERROR_INTERNET_TIMEOUT ? HttpDownloadResult::timedOut
                                                        : HttpDownloadResult::connectionFailed;
      break;
    }
    if (read == 0) break;
    // Compared by subtraction so received plus read cannot overflow; received never passes
    // maxBytes, so the subtraction cannot wrap. With a limit of 100, 90 received and 20 read, 20 >
    // 10 gives tooLarge.
    if (read > limits.maxBytes - received) {
      result = HttpDownloadResult::tooLarge;
      break;
    }
    received += read;
    if (std::fwrite(buffer.data(), 1, read, file) != read) {
      result = HttpDownloadResult::writeFailed;
      break;
    }
  }
  // Closing flushes buffered data, so a failed close is a write failure, but only when nothing
  // failed earlier.
  if (std::fclose(file) != 0 && result == HttpDownloadResult::ok) result = HttpDownloadResult::writeFailed;
  // The body ends when a read returns 0 bytes; a short body can be noticed only when a length was
  // announced.
  if (result == HttpDownloadResult::ok && announced >= 0 && received < static_cast<std::uint64_t>(announced)) {
    result = HttpDownloadResult::bodyTooShort;
  }
  // Every result after the status was read carries that status.
  return {result, shownStatus};
}

}  // namespace platform
