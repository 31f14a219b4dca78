#pragma once
// HTTP GET of one address into a local file (WinINet on Windows, libcurl elsewhere).
//
// The request always goes to the server (nothing is answered from a cache), follows
// redirects (from an https address only to https ones), and uses the system's proxy
// settings. An https address is fetched over TLS with the server's certificate checked
// against the system's trusted authorities. The transfer is bounded: a connection that
// cannot be made within kConnectSeconds, a transfer that receives nothing for
// kStallSeconds, one that is not complete within its deadline, and a body larger than
// its limit all fail, so neither a dead, slow or silent server nor an endless answer
// holds the caller for ever or fills its disk.
#include <cstdint>
#include <string>

namespace platform {

enum class HttpDownloadResult {
  ok,
  connectionFailed,      // no connection, or the transfer broke off
  untrustedCertificate,  // https: the server's certificate is not trusted for its name
  timedOut,              // no data for kStallSeconds, or not complete within the deadline
  statusUnreadable,      // no HTTP status in the answer
  badStatus,             // status outside 200 ... 299
  tooLarge,              // the body is (or announces itself) larger than the limit
  cannotCreateFile,      // the local file could not be created
  writeFailed,           // writing the local file failed
  bodyTooShort,          // fewer bytes than the answer announced
};

inline constexpr int kConnectSeconds = 20;
inline constexpr int kStallSeconds = 30;

struct HttpDownloadLimits {
  std::uint64_t maxBytes = 0;  // largest body taken
  int deadlineSeconds = 0;     // the whole transfer, connection included
};

struct HttpDownloadOutcome {
  HttpDownloadResult result = HttpDownloadResult::connectionFailed;
  int status = 0;  // the HTTP status when one was read, else 0
};

// Fetches `url` into `localPath` (created or truncated), sending `userAgent`. The local
// file may remain on failure; the caller decides what to do with it.
HttpDownloadOutcome HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                       const std::string& userAgent, const HttpDownloadLimits& limits);

}  // namespace platform
