/*
 * Checks the PNG signature and the IHDR chunk's length and type, then reads the width and height
 * that follow as big-endian words.
 */
#include "configuration/png_size.h"

#include <cstring>

namespace configuration {
namespace {
std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
}  // namespace

std::optional<PictureSize> PngSize(const std::uint8_t* data, std::size_t size) {
  // Signature (8 bytes), then the IHDR chunk: length 13, type, width, height.
  static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // At least 24 bytes are required: the 16 matched bytes plus 8 for width and height.
  if (data == nullptr || size < sizeof kStart + 8 || std::memcmp(data, kStart, sizeof kStart) != 0) {
    return std::nullopt;
  }
  return PictureSize{ReadBe32(data + 16), ReadBe32(data + 20)};
}

}  // namespace configuration
