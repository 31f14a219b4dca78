#pragma once
// Whether a PNG file would decode: checked by reading it the way a decoder does, without
// keeping the pixels.
#include <cstdint>
#include <span>
#include <string>

namespace pack {

struct PngCheck {
  bool ok = false;
  std::string problem;  // why it would not decode; empty when ok
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Checks the signature, every chunk's CRC, the header, the palette a palette image needs,
// that the image data inflates to exactly the scanlines the header announces (each
// starting with a valid filter byte, Adam7 passes included) and the closing IEND chunk.
PngCheck CheckPng(std::span<const std::uint8_t> bytes);

}  // namespace pack
