#include "platform/win32/wininet_request.h"

// After windows.h.
#include <process.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

enum Step { kSend, kRead };

void SetTimeouts(HINTERNET handle, DWORD connectMs, DWORD transferMs) {
  InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof(connectMs));
  InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &transferMs, sizeof(transferMs));
  InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &transferMs, sizeof(transferMs));
}

}  // namespace

// What the caller and the helper thread share. The caller sets a step's inputs, then
// signals `posted`; the helper sets its results, then signals `finished`; neither touches
// the other's fields in between. Whoever lets go last deletes it, closing the handles:
// the helper outlives the caller when the caller stopped waiting for a call.
struct DeadlineRequest::Helper {
  Helper() = default;
  ~Helper() {
    if (posted != nullptr) CloseHandle(posted);
    if (finished != nullptr) CloseHandle(finished);
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;

  void Release() {
    if (InterlockedDecrement(&references) == 0) delete this;
  }

  // Runs the posted step on the request.
  void Perform() {
    SetTimeouts(request.Get(), std::min(connectMs, leftMs), std::min(stallMs, leftMs));
    read = 0;
    if (step == kSend) {
      done = HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0);
    } else {
      // A read may wait until it has all it asked for: ask for what has arrived.
      DWORD available = 0;
      done = InternetQueryDataAvailable(request.Get(), &available, 0, 0);
      if (done) {
        const DWORD wanted = std::min<DWORD>(available == 0 ? wantedMax : available, wantedMax);
        done = InternetReadFile(request.Get(), buffer, wanted, &read);
      }
    }
    error = done ? ERROR_SUCCESS : GetLastError();
  }

  static unsigned __stdcall Main(void* data) {
    auto* helper = static_cast<Helper*>(data);
    for (;;) {
      WaitForSingleObject(helper->posted, INFINITE);
      if (InterlockedCompareExchange(&helper->quit, 0, 0) != 0) break;
      helper->Perform();
      SetEvent(helper->finished);
    }
    helper->Release();
    return 0;
  }

  // In this order, so that the request is closed before its connection and session.
  InternetHandle session;
  InternetHandle connection;
  InternetHandle request;
  HANDLE posted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE finished = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  LONG references = 1;
  LONG quit = 0;
  // The step's inputs.
  Step step = kSend;
  DWORD connectMs = 0;
  DWORD stallMs = 0;
  DWORD leftMs = 0;
  DWORD wantedMax = 0;
  // Its results.
  BOOL done = FALSE;
  DWORD error = ERROR_SUCCESS;
  DWORD read = 0;
  char buffer[64 * 1024];
};

DeadlineRequest::~DeadlineRequest() {
  if (helper_ == nullptr) return;
  InterlockedExchange(&helper_->quit, 1);
  SetEvent(helper_->posted);
  helper_->Release();
}

HINTERNET DeadlineRequest::Handle() const { return helper_ != nullptr ? helper_->request.Get() : nullptr; }

bool DeadlineRequest::Run(int step, DWORD wantedMax) {
  const ULONGLONG now = GetTickCount64();
  if (!started_ || abandoned_ || now >= deadline_) {
    SetLastError(ERROR_INTERNET_TIMEOUT);
    return false;
  }
  const DWORD left = static_cast<DWORD>(std::min<ULONGLONG>(deadline_ - now, MAXDWORD - 1));
  helper_->step = static_cast<Step>(step);
  helper_->leftMs = left;
  helper_->wantedMax = std::min<DWORD>(wantedMax, sizeof(helper_->buffer));
  SetEvent(helper_->posted);
  if (WaitForSingleObject(helper_->finished, left) != WAIT_OBJECT_0) {
    // The call goes on without us; the helper closes the request when it ends.
    abandoned_ = true;
    SetLastError(ERROR_INTERNET_TIMEOUT);
    return false;
  }
  // A call that failed once the deadline had passed was ended by its time-outs, cut to
  // the time left, whatever error it gives (Wine reports some as a broken connection).
  const bool late = !helper_->done && GetTickCount64() >= deadline_;
  SetLastError(late ? ERROR_INTERNET_TIMEOUT : helper_->error);
  return helper_->done != FALSE;
}

bool DeadlineRequest::Send(const std::string& url, const std::string& userAgent, DWORD flags, DWORD connectMs,
                           DWORD stallMs) {
  if (helper_ != nullptr) return false;
  helper_ = new Helper;
  helper_->connectMs = connectMs;
  helper_->stallMs = stallMs;
  // Opening the session, the connection and the request waits for nothing: the
  // connection is made when the request is sent.
  helper_->session.Reset(InternetOpenW(Widen(userAgent).c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (helper_->session.Get() == nullptr) return false;
  SetTimeouts(helper_->session.Get(), connectMs, stallMs);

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
  helper_->connection.Reset(
      InternetConnectW(helper_->session.Get(), host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1));
  if (helper_->connection.Get() == nullptr) return false;

  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  const std::wstring object = std::wstring(path) + extra;
  helper_->request.Reset(HttpOpenRequestW(helper_->connection.Get(), L"GET", object.empty() ? L"/" : object.c_str(),
                                          nullptr, nullptr, nullptr, flags, 1));
  if (helper_->request.Get() == nullptr || helper_->posted == nullptr || helper_->finished == nullptr) return false;

  // The C runtime's thread start, so that the runtime's per-thread state is set up.
  helper_->references = 2;
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, Helper::Main, helper_, 0, nullptr);
  if (thread == 0) {
    helper_->references = 1;
    return false;
  }
  CloseHandle(reinterpret_cast<HANDLE>(thread));
  started_ = true;
  return Run(kSend, 0);
}

bool DeadlineRequest::Read(char* buffer, DWORD size, DWORD& read) {
  read = 0;
  if (!Run(kRead, size)) return false;
  read = helper_->read;
  std::memcpy(buffer, helper_->buffer, read);
  return true;
}

DWORD ResponseStatus(HINTERNET request) {
  DWORD status = 0;
  DWORD size = sizeof(status);
  if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) return 0;
  return status;
}

}  // namespace platform::win32
