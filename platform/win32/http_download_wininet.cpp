// HTTP GET to a file through WinINet.
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>

#include "platform/file_stream.h"
#include "platform/http_download.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
  }
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};

void SetTimeout(HINTERNET handle, DWORD option, int seconds) {
  DWORD milliseconds = static_cast<DWORD>(seconds) * 1000;
  InternetSetOptionW(handle, option, &milliseconds, sizeof(milliseconds));
}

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
  InternetHandle session(
      InternetOpenW(win32::Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (session.Get() == nullptr) return HttpDownloadResult::connectionFailed;
  SetTimeout(session.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, kConnectSeconds);
  SetTimeout(session.Get(), INTERNET_OPTION_SEND_TIMEOUT, kStallSeconds);
  SetTimeout(session.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, kStallSeconds);

  // The address's parts: the request is made step by step, so that its own handle carries
  // the time-outs before anything is sent (handles made in one go by InternetOpenUrl do not
  // take them everywhere).
  const std::wstring address = win32::Widen(url);
  wchar_t host[256] = {};
  wchar_t path[2048] = {};
  wchar_t extra[2048] = {};
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = static_cast<DWORD>(std::size(host));
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = static_cast<DWORD>(std::size(path));
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = static_cast<DWORD>(std::size(extra));
  if (!InternetCrackUrlW(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts) ||
      (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
    return HttpDownloadResult::connectionFailed;
  }
  InternetHandle connection(
      InternetConnectW(session.Get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
  if (connection.Get() == nullptr) return HttpDownloadResult::connectionFailed;

  // Always from the server, never from the cache; bytes as they are.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_TRANSFER_BINARY;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  const std::wstring object = std::wstring(path) + extra;
  InternetHandle request(HttpOpenRequestW(connection.Get(), L"GET", object.empty() ? L"/" : object.c_str(), nullptr,
                                          nullptr, nullptr, flags, 1));
  if (request.Get() == nullptr) return HttpDownloadResult::connectionFailed;
  SetTimeout(request.Get(), INTERNET_OPTION_CONNECT_TIMEOUT, kConnectSeconds);
  SetTimeout(request.Get(), INTERNET_OPTION_SEND_TIMEOUT, kStallSeconds);
  SetTimeout(request.Get(), INTERNET_OPTION_RECEIVE_TIMEOUT, kStallSeconds);
  if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) return HttpDownloadResult::connectionFailed;

  DWORD status = 0;
  DWORD statusSize = sizeof(status);
  if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize,
                      nullptr)) {
    return HttpDownloadResult::statusUnreadable;
  }
  std::FILE* file = OpenFile(localPath, "wb");
  if (file == nullptr) return HttpDownloadResult::cannotCreateFile;
  if (status < 200 || status > 299) {
    std::fclose(file);
    return HttpDownloadResult::badStatus;
  }

  const std::int64_t announced = AnnouncedLength(request.Get());
  std::int64_t received = 0;
  char buffer[1023];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.Get(), buffer, sizeof(buffer), &read)) {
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
