// HTTP GET of a short text through WinINet.
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include "platform/http_text.h"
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

// The time left until `deadline` (a GetTickCount64 value), at least one millisecond.
DWORD Remaining(ULONGLONG deadline) {
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 1 : static_cast<DWORD>(deadline - now);
}

void SetTimeouts(HINTERNET handle, DWORD milliseconds) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(handle, option, &milliseconds, sizeof(milliseconds));
  }
}

}  // namespace

bool HttpGetText(const std::string& url, const std::string& userAgent, int limitSeconds, std::size_t maxBytes,
                 std::string& body) {
  body.clear();
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limitSeconds) * 1000;
  InternetHandle session(
      InternetOpenW(win32::Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (session.Get() == nullptr) return false;
  SetTimeouts(session.Get(), Remaining(deadline));
  // Text as it is sent; never answered from the cache nor kept in it (an address page
  // answered from the cache would be out of date).
  const DWORD flags = INTERNET_FLAG_TRANSFER_ASCII | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE;
  InternetHandle request(InternetOpenUrlW(session.Get(), win32::Widen(url).c_str(), nullptr, 0, flags, 1));
  if (request.Get() == nullptr || GetTickCount64() >= deadline) return false;
  DWORD status = 0;
  DWORD statusSize = sizeof(status);
  if (HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize,
                     nullptr) &&
      (status < 200 || status > 299)) {
    return false;
  }
  char buffer[1024];
  for (;;) {
    SetTimeouts(request.Get(), Remaining(deadline));
    DWORD read = 0;
    if (!InternetReadFile(request.Get(), buffer, sizeof(buffer), &read) || GetTickCount64() >= deadline) {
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
