#pragma once
// Numbers and addresses read out of plain text (configuration values, version files, page
// calls) the same way everywhere.
#include <cstdint>
#include <string_view>

namespace platform {

// A decimal integer at the start of `text`: an optional sign, then digits up to the first
// other character; 0 without digits. Values beyond the 32-bit range stop at its ends.
std::int32_t ReadDecimal(std::string_view text);

// The same after leading blanks (space, tab, line ends, vertical tab, form feed): how the C
// library's atoi reads text, without its undefined overflow.
std::int32_t ReadDecimalLikeAtoi(std::string_view text);

// Whether `text` starts with the ASCII `prefix`, letter case aside.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// An address with the scheme http or https (in any letter case) and "//" after it.
bool IsWebAddress(std::string_view text);

}  // namespace platform
