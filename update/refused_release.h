#pragma once
// The release the update last refused, remembered in the product's state directory beside
// its log ("refused-update.txt"), so that a refused release is not fetched again at every
// start: it is skipped until the version file offers something else.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct RefusedRelease {
  std::string offered;   // the version file's first line that offered it
  std::uint64_t size = 0;
  std::string sha256;    // of the refused file; empty when it was not kept whole
  std::string reason;    // why it was refused, as logged
};

// The file's text: one "key=value" line each; control characters in values become blanks.
std::string RefusedReleaseText(const RefusedRelease& release);
// Back from the text; nothing when it does not name an offered version.
std::optional<RefusedRelease> ParseRefusedRelease(std::string_view text);

// True when `offered` (the version file's first line) is the offer that was refused.
bool IsSameOffer(const RefusedRelease& release, std::string_view offered);

// Where it is kept for the running program; empty when no state directory is known.
std::string RefusedReleasePath();
// The remembered release, if any (a file larger than a few KiB is not read).
std::optional<RefusedRelease> LoadRefusedRelease(const std::string& path);
// Replaces what is remembered; false when it could not be written.
bool SaveRefusedRelease(const std::string& path, const RefusedRelease& release);

}  // namespace update
