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

// A GET request that ends by its deadline (a GetTickCount64 value) whatever the server
// does. WinINet's own time-outs cannot promise that: each bounds one wait on the socket,
// so a server that drips its answer's head a byte at a time keeps sending the request
// going; Wine (8.0) does not bound making the connection at all, and closing the handle
// does not end a call blocked on it. So the calls that wait on the network run on a
// helper thread of the request's own, and the caller waits for each at most until the
// deadline. A call still running then is left to the helper, which closes the request
// when the call ends; the caller is told ERROR_INTERNET_TIMEOUT. The time-outs, cut to the
// time left before each call, make most such calls end soon after anyway.
class DeadlineRequest {
 public:
  explicit DeadlineRequest(ULONGLONG deadline) : deadline_(deadline) {}
  DeadlineRequest(const DeadlineRequest&) = delete;
  DeadlineRequest& operator=(const DeadlineRequest&) = delete;
  ~DeadlineRequest();

  // Opens and sends a GET of an http or https `url` with the system's proxy settings and
  // `flags` (INTERNET_FLAG_SECURE is added for https). Making the connection may take at
  // most `connectMs`, and the server may stay silent at most `stallMs`, both within the
  // deadline. False when a step fails; GetLastError then tells why.
  bool Send(const std::string& url, const std::string& userAgent, DWORD flags, DWORD connectMs, DWORD stallMs);

  // The sent request, for reading its answer's headers (which waits for nothing).
  HINTERNET Handle() const;

  // Reads the next part of the body, at most `size` bytes, waiting for some when none has
  // arrived: `read` is 0 at the body's end. False on failure; GetLastError then tells why.
  bool Read(char* buffer, DWORD size, DWORD& read);

 private:
  struct Helper;
  // Runs `step` on the helper (a read of at most `wantedMax` bytes) and waits for it until
  // the deadline.
  bool Run(int step, DWORD wantedMax);

  const ULONGLONG deadline_;
  Helper* helper_ = nullptr;  // shared with the helper thread
  bool started_ = false;      // the helper thread runs
  bool abandoned_ = false;    // a call was left running at the deadline
};

// The answer's HTTP status; 0 when it cannot be read.
DWORD ResponseStatus(HINTERNET request);

}  // namespace platform::win32
