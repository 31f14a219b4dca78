/*
 * Keeps one refused release per install in a key=value file beside the product's log. The file's
 * name comes from an FNV-1a hash of the install path. Its text is written with RecordValue and
 * read back with ForEachRecordLine, and a record counts only when it names both an install and an
 * offered version. StillRefuses then decides from the loaded record, the current install and
 * offer, and the time from SecondsNow.
 */
#include "update/refused_release.h"

#include <ctime>

#include "platform/files.h"
#include "platform/product_log.h"
#include "update/record_text.h"
#include "update/small_file.h"

namespace update {
namespace {

constexpr std::size_t kMaxFileBytes = 8192;

// Digits at the start of `value` (a "-" first for a negative one); 0 when there are none.
std::int64_t NumberOf(std::string_view value) {
  const bool negative = !value.empty() && value[0] == '-';
  if (negative) value.remove_prefix(1);
  std::int64_t number = 0;
  for (const char c : value) {
    // Stops at the first non-digit, or before a digit that could overflow: "12ab" gives 12, "-5"
    // gives -5 and "" gives 0.
    if (c < '0' || c > '9' || number > (INT64_MAX - 9) / 10) break;
    number = number * 10 + (c - '0');
  }
  return negative ? -number : number;
}

// FNV-1a, 64 bits: a short, stable name for an install's path (not a secret).
std::string PathHash(std::string_view path) {
  // The FNV-1a 64-bit offset basis; each byte is XORed in and then multiplied by the FNV prime.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the right, four bits at a time, so all 16 digits appear, leading zeros included.
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 0xf];
  return text;
}

}  // namespace

std::string RefusedReleaseText(const RefusedRelease& release) {
  return "install=" + RecordValue(release.install) + "\noffered=" + RecordValue(release.offered) +
         "\nrefusedAt=" + std::to_string(release.refusedAt) + "\nsize=" + std::to_string(release.size) +
         "\nsha256=" + RecordValue(release.sha256) + "\nreason=" + RecordValue(release.reason) + "\n";
}

std::optional<RefusedRelease> ParseRefusedRelease(std::string_view text) {
  RefusedRelease release;
  bool haveInstall = false;
  bool haveOffered = false;
  // Unknown keys are passed over; a key seen twice keeps its last value.
  ForEachRecordLine(text, [&](std::string_view key, std::string_view value) {
    if (key == "install") {
      release.install = std::string(value);
      haveInstall = true;
    } else if (key == "offered") {
      release.offered = std::string(value);
      haveOffered = true;
    } else if (key == "refusedAt") {
      release.refusedAt = NumberOf(value);
    } else if (key == "size") {
      release.size = static_cast<std::uint64_t>(NumberOf(value));
    } else if (key == "sha256") {
      release.sha256 = std::string(value);
    } else if (key == "reason") {
      release.reason = std::string(value);
    }
  });
  if (!haveInstall || !haveOffered) return std::nullopt;
  return release;
}

bool StillRefuses(const RefusedRelease& release, std::string_view install, std::string_view offered,
                  std::int64_t now) {
  // The stored fields went through RecordValue, so the arguments do too before the comparison.
  // With refusedAt 1000, now 87399 still holds and now 87400 does not.
  return release.install == RecordValue(install) && release.offered == RecordValue(offered) && now >= release.refusedAt &&
         now - release.refusedAt < kRefusalLifetimeSeconds;
}

std::string RefusedReleasePath(const std::string& install) {
  const std::string log = platform::ProductLogPath();
  const std::size_t separator = log.find_last_of(platform::kPathSeparator);
  // The directory is the log's, with its separator kept. A log path with no separator, or an empty
  // install, gives no path.
  if (separator == std::string::npos || install.empty()) return {};
  return log.substr(0, separator + 1) + "refused-update-" + PathHash(install) + ".txt";
}

std::optional<RefusedRelease> LoadRefusedRelease(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const std::optional<std::string> text = ReadFileStart(path, kMaxFileBytes);
  if (!text) return std::nullopt;
  return ParseRefusedRelease(*text);
}

bool SaveRefusedRelease(const std::string& path, const RefusedRelease& release) {
  if (path.empty()) return false;
  platform::MakeDirectories(path.substr(0, path.find_last_of(platform::kPathSeparator)));
  return WriteFileReplacing(path, RefusedReleaseText(release));
}

void ForgetRefusedRelease(const std::string& path) {
  if (!path.empty() && platform::FileExists(path)) platform::RemoveFile(path);
}

std::int64_t SecondsNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace update
