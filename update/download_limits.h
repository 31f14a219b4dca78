#pragma once
// How much the update fetches at most, and for how long: a server (or whoever answers in
// its place) cannot fill the player's disk or hold the worker for ever.
#include "platform/http_download.h"

namespace update {

// The version file: only its first line counts.
inline constexpr platform::HttpDownloadLimits kVersionFileLimits{64 * 1024, 60};
// A minisign signature file is a few hundred bytes.
inline constexpr platform::HttpDownloadLimits kSignatureLimits{16 * 1024, 60};
// The new executable, package included; half an hour is 150 KB/s for the largest.
inline constexpr platform::HttpDownloadLimits kExecutableLimits{256ull * 1024 * 1024, 1800};

}  // namespace update
