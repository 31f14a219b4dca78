#pragma once
// The product's log: one line per event (local time, what, why), so an operator can learn
// why a start, a page or an update failed on a player's machine. Linux:
// $XDG_STATE_HOME/<name>/launcher.log (default ~/.local/state); Windows:
// %LOCALAPPDATA%\<name>\launcher.log; <name> is the executable's name without extension.
// At most 1 MiB; when a line would pass that, the file becomes "launcher.log.1" (one
// previous file kept) and a new one starts. Never write a secret or the MAC into it.
// Safe to call from any thread; a log that cannot be written is silently skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr std::uint64_t kProductLogLimit = 1024 * 1024;

// Appends "YYYY-MM-DD HH:MM:SS what: why" (or "... what" when `why` is empty).
void LogEvent(std::string_view what, std::string_view why = {});

// The log file of the running program; empty when no state directory is known.
std::string ProductLogPath();

// From now on, log as the program named `programName` (without extension) instead of the
// running executable's own name: a program run under a temporary name (the update's
// backup watching a new version) writes into its product's log.
void LogAsProgram(const std::string& programName);

// The same for a program named `programName`, under `stateBase` (tools and tests).
std::string ProductLogPathFor(const std::string& stateBase, const std::string& programName);

// The text of one log line (without the line end): each control character in `what` and
// `why` (C0, DEL, C1, and the Unicode line and paragraph separators) becomes one blank, so
// a page's or server's text cannot forge a second line, whatever splits the lines.
std::string LogLine(std::string_view timestamp, std::string_view what, std::string_view why);

// Room for a line's time stamp, "YYYY-MM-DD HH:MM:SS", and its terminating zero.
constexpr std::size_t kLogTimestampSize = 20;

// The time stamp of a line, written by hand: no locale, no allocation, so that the crash
// handler can stamp its line inside a signal handler. Fields out of range are clamped to
// what their digits can show.
void FormatLogTimestamp(int year, int month, int day, int hour, int minute, int second,
                        char (&text)[kLogTimestampSize]);

// LogLine's text and the line end, zero-terminated in `buffer`, written without
// allocating or locking (the crash handler's line). Answers the length without the zero,
// or 0 when the line does not fit `capacity`.
std::size_t LogLineInto(char* buffer, std::size_t capacity, const char* timestamp, const char* what,
                        const char* why);

}  // namespace platform
