/*
 * Reads, checks and compares "major.minor" versions: ParseVersion accepts loose text,
 * IsVersionText only the strict form, and IsNewer orders parsed pairs.
 */
#include "update/version_number.h"

#include <cstdint>
#include <vector>

#include "platform/text_reading.h"

namespace update {

VersionNumber ParseVersion(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Keeps at most two non-empty pieces: "1..2" gives "1" and "2".
  while (start <= text.size() && pieces.size() < 2) {
    const std::size_t dot = text.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
    if (end > start) pieces.push_back(text.substr(start, end - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  VersionNumber version;
  if (!pieces.empty()) version.major = platform::ReadDecimalLikeAtoi(pieces[0]);
  if (pieces.size() > 1) version.minor = platform::ReadDecimalLikeAtoi(pieces[1]);
  return version;
}

namespace {

// One number of a version: digits only, no leading zero (but "0" itself), within 32 bits.
bool IsVersionNumber(std::string_view digits) {
  // Ten digits suffice for any 32-bit value, so the 64-bit sum below cannot overflow.
  if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && digits.size() > 1)) return false;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= INT32_MAX;
}

}  // namespace

bool IsVersionText(std::string_view text) {
  // Only the first dot splits; a second dot stays in the minor piece and fails the digit check.
  const std::size_t dot = text.find('.');
  return dot != std::string_view::npos && IsVersionNumber(text.substr(0, dot)) &&
         IsVersionNumber(text.substr(dot + 1));
}

bool IsNewer(const VersionNumber& remote, const VersionNumber& local) {
  // Minor counts only on equal majors: (2, 0) is newer than (1, 30).
  return remote.major > local.major || (remote.major == local.major && remote.minor > local.minor);
}

}  // namespace update
