#pragma once
// The options every GET of ours sets on a libcurl handle.
#include <curl/curl.h>

#include <string>

namespace platform::posix {

// A fresh handle (libcurl initialised once per process); null when none can be made.
CURL* NewCurlHandle();

// GET of `url` with `userAgent`, http and https only (redirects too, at most 10 followed;
// from an https address only to https ones; certificates checked against the system's
// trusted authorities, libcurl's default), the system's proxy settings, no signals, and headers asking caches on the way not to
// answer. Answers the header list, which the caller frees after the transfer.
curl_slist* SetUpGet(CURL* curl, const std::string& url, const std::string& userAgent);

}  // namespace platform::posix
