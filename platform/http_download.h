#pragma once
// HTTP GET of one address into a local file (WinINet on Windows, libcurl elsewhere).
//
// The request always goes to the server (nothing is answered from a cache), follows
// redirects, and uses the system's proxy settings. The transfer is bounded: a connection
// that cannot be made within kConnectSeconds, or a transfer that receives nothing for
// kStallSeconds, fails, so a dead or silent server never holds the caller for ever.
#include <string>

namespace platform {

enum class HttpDownloadResult {
  ok,
  connectionFailed,   // no connection, time-out, or the transfer broke off
  statusUnreadable,   // no HTTP status in the answer
  badStatus,          // status outside 200 ... 299
  cannotCreateFile,   // the local file could not be created
  writeFailed,        // writing the local file failed
  bodyTooShort,       // fewer bytes than the answer announced
};

inline constexpr int kConnectSeconds = 20;
inline constexpr int kStallSeconds = 30;

// Fetches `url` into `localPath` (created or truncated), sending `userAgent`. The local
// file may remain on failure; the caller decides what to do with it.
HttpDownloadResult HttpDownloadToFile(const std::string& url, const std::string& localPath,
                                      const std::string& userAgent);

}  // namespace platform
