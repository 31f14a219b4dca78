/*
 * Fits GBK text to byte-limited fields and checks bytes for GBK. Both scan from the first byte, so
 * every two-byte character is seen whole.
 */
#include "configuration/config_values.h"

namespace configuration {

namespace {
bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }
}  // namespace

std::string_view FitGbk(std::string_view gbk, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < gbk.size()) {
    // A lead byte takes its follower without checking it, and a last lone lead byte counts alone.
    // For example, with "a" then a two-byte character and maxBytes 2, end is 1 after "a", 1 + 2 >
    // 2, so "a" is returned.
    const std::size_t width =
        IsLeadByte(static_cast<unsigned char>(gbk[end])) && end + 1 < gbk.size() ? 2 : 1;
    if (end + width > maxBytes) break;
    end += width;
  }
  return gbk.substr(0, end);
}

bool IsValidGbk(std::string_view bytes, std::size_t* badOffset) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) continue;
    if (IsLeadByte(byte) && i + 1 < bytes.size() && IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
      ++i;
      continue;
    }
    // The offset is that of the byte starting the bad character, such as a lead byte followed by
    // 0x7F.
    if (badOffset != nullptr) *badOffset = i;
    return false;
  }
  return true;
}

}  // namespace configuration
