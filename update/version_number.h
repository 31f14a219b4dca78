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

// True when `text` is a release version in its one form: the major and the minor number,
// separated by one dot, each written without a sign or leading zeros and within 32 bits
// ("1.30", "0.9", "2.0"). "1.030", "01.30", "+1.30", "1.30abc", "1.2.3", "v1.2", "2" and
// "" are not: the update compares only two whole numbers, so another form would read as
// a different release than the one its text names.
bool IsVersionText(std::string_view text);

// The form IsVersionText accepts, in words for messages ("major.minor, such as 1.30: ...").
inline constexpr const char* kVersionFormWords =
    "two whole numbers separated by one dot, such as 1.30 (no leading zeros, sign, third number or letters)";

// True when `remote` is newer than `local`.
bool IsNewer(const VersionNumber& remote, const VersionNumber& local);

}  // namespace update
