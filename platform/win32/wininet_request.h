#pragma once
// A WinINet GET request made step by step (session, connection, request), so that the
// request's own handle carries the time-outs before anything is sent: handles made in one
// go by InternetOpenUrl do not take them everywhere.
#include <windows.h>
// After windows.h.
#include <wininet.h>

#include <string>

namespace platform::win32 {

class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle = nullptr) : handle_(handle) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() { Reset(nullptr); }
  void Reset(HINTERNET handle) {
    if (handle_ != nullptr) InternetCloseHandle(handle_);
    handle_ = handle;
  }
  HINTERNET Get() const { return handle_; }

 private:
  HINTERNET handle_;
};

struct GetRequest {
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
};

// Sets the connect, send and receive time-outs of `handle`.
void SetTimeouts(HINTERNET handle, DWORD connectMs, DWORD transferMs);

// Opens and sends a GET of an http or https `url` with the system's proxy settings and
// `flags` (INTERNET_FLAG_SECURE is added for https). False when any step fails.
bool SendGetRequest(const std::string& url, const std::string& userAgent, DWORD flags, DWORD connectMs,
                    DWORD transferMs, GetRequest& out);

// The answer's HTTP status; 0 when it cannot be read.
DWORD ResponseStatus(HINTERNET request);

}  // namespace platform::win32
