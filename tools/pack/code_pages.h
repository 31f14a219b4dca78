#pragma once
// What the system's converter (iconv) says of the configuration text's bytes.
#include <cstddef>
#include <string_view>
#include <vector>

namespace pack {

// Offsets of the characters of GBK text that code page 936 does not assign (user-defined
// areas, gaps), which the program shows as U+FFFD. `gbk` must be well formed (lead and
// trail bytes in their ranges; see configuration::IsValidGbk).
std::vector<std::size_t> UnassignedGbkCharacters(std::string_view gbk);

// True when the text is UTF-8 and holds at least one character beyond ASCII.
bool IsNonAsciiUtf8(std::string_view text);

}  // namespace pack
