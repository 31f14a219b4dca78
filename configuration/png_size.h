#pragma once
// The size a PNG announces in its header, read before the picture is handed to a decoder.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace configuration {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Width and height from the IHDR chunk, which must follow the PNG signature; nothing when
// the bytes do not begin as a PNG does.
std::optional<PictureSize> PngSize(const std::uint8_t* data, std::size_t size);

}  // namespace configuration
