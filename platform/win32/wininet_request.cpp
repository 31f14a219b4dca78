#include "platform/win32/wininet_request.h"

#include <iterator>

#include "platform/win32/wide.h"

namespace platform::win32 {

void SetTimeouts(HINTERNET handle, DWORD connectMs, DWORD transferMs) {
  InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
  InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &transferMs, sizeof(transferMs));
  InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &transferMs, sizeof(transferMs));
}

bool SendGetRequest(const std::string& url, const std::string& userAgent, DWORD flags, DWORD connectMs,
                    DWORD transferMs, GetRequest& out) {
  out.session.Reset(InternetOpenW(Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (out.session.Get() == nullptr) return false;
  SetTimeouts(out.session.Get(), connectMs, transferMs);

  const std::wstring address = Widen(url);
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
    return false;
  }
  out.connection.Reset(
      InternetConnectW(out.session.Get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
  if (out.connection.Get() == nullptr) return false;

  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  const std::wstring object = std::wstring(path) + extra;
  out.request.Reset(HttpOpenRequestW(out.connection.Get(), L"GET", object.empty() ? L"/" : object.c_str(), nullptr,
                                     nullptr, nullptr, flags, 1));
  if (out.request.Get() == nullptr) return false;
  SetTimeouts(out.request.Get(), connectMs, transferMs);
  return HttpSendRequestW(out.request.Get(), nullptr, 0, nullptr, 0) != FALSE;
}

DWORD ResponseStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
  return status;
}

}  // namespace platform::win32
