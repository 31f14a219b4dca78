// HTTP GET of a short text through WinINet.
#include "platform/http_text.h"

#include <algorithm>

#include "platform/win32/wininet_request.h"

namespace platform {

bool HttpGetText(const std::string& url, const std::string& userAgent, int limitSeconds, std::size_t maxBytes,
                 std::string& body) {
  body.clear();
  // Text as it is sent; never answered from the cache nor kept in it (an address page
  // answered from the cache would be out of date).
  const DWORD flags = INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE;
  const DWORD limitMs = static_cast<DWORD>(std::max(limitSeconds, 0)) * 1000;
  // The whole exchange within the limit: each step may take what is left of it.
  win32::DeadlineRequest get(GetTickCount64() + limitMs);
  if (!get.Send(url, userAgent, flags, limitMs, limitMs)) return false;
  const DWORD status = win32::ResponseStatus(get.Handle());
  if (status < 200 || status > 299) return false;
  char buffer[1024];
  for (;;) {
    DWORD read = 0;
    if (!get.Read(buffer, sizeof(buffer), read)) {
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
