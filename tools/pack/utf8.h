#pragma once
// Recognising UTF-8 sequences (for the text check and for JSON output).
#include <cstddef>
#include <string_view>

namespace pack {

// Length of the well-formed UTF-8 sequence starting at `pos` (1 to 4), or 0 when the bytes
// there are not one (stray continuation, overlong form, surrogate, beyond U+10FFFF, cut off).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// True when the text is UTF-8 and holds at least one character beyond ASCII.
bool IsNonAsciiUtf8(std::string_view text);

}  // namespace pack
