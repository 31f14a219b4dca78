// HTTP GET of a short text through WinINet.
#include "platform/http_text.h"
#include "platform/win32/wininet_request.h"

namespace platform {
namespace {

// The time left until `deadline` (a GetTickCount64 value), at least one millisecond.
DWORD Remaining(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 1 : static_cast<DWORD>(deadline - now);
}

}  // namespace

bool HttpGetText(const std::string& url, const std::string& userAgent, int limitSeconds, std::size_t maxBytes,
                 std::string& body) {
  body.clear();
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limitSeconds) * 1000;
  // Text as it is sent; never answered from the cache nor kept in it (an address page
  // answered from the cache would be out of date).
  const DWORD flags = INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE;
  win32::GetRequest get;
  if (!win32::SendGetRequest(url, userAgent, flags, Remaining(deadline), Remaining(deadline), get) ||
      GetTickCount64() >= deadline) {
    return false;
  }
  const DWORD status = win32::ResponseStatus(get.request.Get());
  if (status < 200 || status > 299) return false;
  char buffer[1024];
  for (;;) {
    // Each read may take only what is left of the whole time.
    win32::SetTimeouts(get.request.Get(), Remaining(deadline), Remaining(deadline));
    DWORD read = 0;
    if (!InternetReadFile(get.request.Get(), buffer, sizeof(buffer), &read) || GetTickCount64() >= deadline) {
      body.clear();
      return false;
    }
    if (read == 0) return true;
    if (body.size() + read > maxBytes) {
      body.clear();
      return false;
    }
    body.append(buffer, read);
  }
}

}  // namespace platform
