#pragma once
// The messages the update worker posts to its window (the message number is the code;
// wParam is the UpdateChecker, lParam 0). Windows take them as notifications only.
namespace update {

inline constexpr unsigned kUpdateNotNeeded = 0;            // the server's version is not newer
inline constexpr unsigned kVersionDownloadFailed = 10009;  // the version file could not be fetched
inline constexpr unsigned kVersionFileUnreadable = 10010;  // fetched, but it could not be opened
inline constexpr unsigned kExecutableRefused = 10011;      // not fetched, or its signature is not accepted
inline constexpr unsigned kSwapScriptFailed = 10013;       // the swap script could not be written or started

}  // namespace update
