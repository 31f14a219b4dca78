#pragma once
// A release the update refused, remembered in the product's state directory beside its
// log, so that a refused release is not installed again and again at every start (a new
// version that ended before its window showed would otherwise be put in place, and taken
// back, at each start). Only a verdict on the bytes received is remembered: a bad or
// foreign signature, another version than offered, not a launcher program, a new version
// that ended before its window showed. A fetch or read failure is not.
//
// What is remembered belongs to one install, the executable's full path: two products
// shipped under the same file name never share it. It no longer holds when the server
// serves another file than the refused one, or a day after the refusal.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// How long a refusal holds at most, in seconds.
inline constexpr std::int64_t kRefusalLifetimeSeconds = 24 * 60 * 60;

struct RefusedRelease {
  std::string install;   // the full path of the executable the refusal belongs to
  std::string offered;   // the version file's first line that offered it
  std::int64_t refusedAt = 0;  // when, in seconds since 1970 (UTC)
  std::uint64_t size = 0;
  std::string sha256;    // of the refused file; empty when it was not kept whole
  std::string reason;    // why it was refused, as logged
};

// The file's text: one "key=value" line each; control characters in values become blanks.
std::string RefusedReleaseText(const RefusedRelease& release);
// Back from the text; nothing when it does not name an install and an offered version.
std::optional<RefusedRelease> ParseRefusedRelease(std::string_view text);

// True while the refusal holds for the install `install` offered `offered` at `now`: the
// same install and offer, and less than kRefusalLifetimeSeconds old (a refusal dated in
// the future, after a clock change, no longer holds).
bool StillRefuses(const RefusedRelease& release, std::string_view install, std::string_view offered,
                  std::int64_t now);

// Where the refusal of the install at `install` is kept: "refused-update-HASH.txt" beside
// the product's log, HASH being 16 hex digits of the path. Empty when no state directory
// is known.
std::string RefusedReleasePath(const std::string& install);
// The remembered release, if any (a file larger than a few KiB is not read).
std::optional<RefusedRelease> LoadRefusedRelease(const std::string& path);
// Replaces what is remembered; false when it could not be written.
bool SaveRefusedRelease(const std::string& path, const RefusedRelease& release);
// Forgets it.
void ForgetRefusedRelease(const std::string& path);

// Now, in seconds since 1970 (UTC).
std::int64_t SecondsNow();

}  // namespace update
