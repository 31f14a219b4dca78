#pragma once
// How configuration texts are fitted to fixed-width fields (numbers are read with
// platform::ReadDecimal).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace configuration {

// The longest prefix of GBK text that fits in `maxBytes` without splitting a double-byte
// character.
std::string_view FitGbk(std::string_view gbk, std::size_t maxBytes);

// True when the bytes are GBK text: single bytes below 0x80, or a lead byte 0x81-0xFE
// followed by a trail byte 0x40-0xFE other than 0x7F.
bool IsValidGbk(std::string_view bytes, std::size_t* badOffset = nullptr);

}  // namespace configuration
