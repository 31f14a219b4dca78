// HTTP GET to a file through WinINet.
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/file_stream.h"
#include "platform/http_download.h"
#include "platform/win32/wininet_request.h"

namespace platform {
namespace {

// The body length the answer announces, or -1 when it announces none.
std::int64_t AnnouncedLength(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof(text);
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  wchar_t* end = nullptr;
  const long long length = std::wcstoll(text, &end, 10);
  if (end == text || length < 0) return -1;
  return length;
}

}  // namespace

HttpDownloadResult HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                      const std::string& userAgent) {
  // Always from the server, never from the cache; bytes as they are.
  win32::GetRequest get;
  if (!win32::SendGetRequest(url, userAgent,
                             INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_TRANSFER_BINARY,
                             kConnectSeconds * 1000, kStallSeconds * 1000, get)) {
    return HttpDownloadResult::connectionFailed;
  }
  const DWORD status = win32::ResponseStatus(get.request.Get());
  if (status == 0) return HttpDownloadResult::statusUnreadable;
  std::FILE* file = OpenFile(localPath, "wb");
  if (file == nullptr) return HttpDownloadResult::cannotCreateFile;
  if (status < 200 || status > 299) {
    std::fclose(file);
    return HttpDownloadResult::badStatus;
  }

  const std::int64_t announced = AnnouncedLength(get.request.Get());
  std::int64_t received = 0;
  char buffer[1023];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(get.request.Get(), buffer, sizeof(buffer), &read)) {
      std::fclose(file);
      return HttpDownloadResult::connectionFailed;
    }
    if (read == 0) break;
    if (std::fwrite(buffer, 1, read, file) != read) {
      std::fclose(file);
      return HttpDownloadResult::writeFailed;
    }
    received += read;
  }
  if (std::fclose(file) != 0) return HttpDownloadResult::writeFailed;
  if (announced >= 0 && received < announced) return HttpDownloadResult::bodyTooShort;
  return HttpDownloadResult::ok;
}

}  // namespace platform
