#pragma once
// HTTP GET of a short text page (WinINet on Windows, libcurl elsewhere), bounded in time as
// a whole: a dead, slow or silent server costs the caller at most the given seconds.
//
// The request goes to the server (no cache answers it, none keeps it), follows redirects and
// uses the system's proxy settings. Only answers with a status of 200 ... 299 count.
#include <cstddef>
#include <string>

namespace platform {

// Fetches `url` into `body`, sending `userAgent`. False on any failure: no connection, an
// error status, no complete answer within `limitSeconds`, or a body longer than `maxBytes`.
bool HttpGetText(const std::string& url, const std::string& userAgent, int limitSeconds, std::size_t maxBytes,
                 std::string& body);

}  // namespace platform
