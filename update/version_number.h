#pragma once
// Version numbers "major.minor" as the update server publishes them, compared as whole
// numbers: 1.30 is newer than 1.4, and 1.5 equals 1.05.
#include <cstdint>
#include <string_view>

namespace update {

struct VersionNumber {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  bool operator==(const VersionNumber&) const = default;
};

// Splits at "." skipping empty pieces; the first piece is the major number, the second the
// minor, each read as a C integer (leading blanks, optional sign, digits up to the first
// other character; none gives 0; beyond the 32-bit range it stops at the limit). Further
// pieces are ignored, missing ones are 0: "1.2.9" is (1, 2), "2" is (2, 0).
VersionNumber ParseVersion(std::string_view text);

// True when `remote` is newer than `local`.
bool IsNewer(const VersionNumber& remote, const VersionNumber& local);

}  // namespace update
