#pragma once
// Whether a picture decodes: read in full with libpng, the library the Linux program's
// decoder (cairo) uses, one row at a time so that memory stays bounded.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

struct PngCheck {
  bool ok = false;
  std::string problem;                // libpng's reason, or the limit broken; empty when ok
  std::vector<std::string> warnings;  // what libpng let pass with a warning
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool alpha = false;  // it carries transparency: an alpha channel or a tRNS chunk
};

// What a file that is no PNG is, from its first bytes: "a JPEG picture", "a GIF picture",
// "a BMP picture", "a WebP picture"; empty when none of these.
std::string OtherPictureFormat(std::span<const std::uint8_t> bytes);

// Decodes every row and reads to the end chunk, as the program's decoder does. A picture
// larger than the limits of configuration/input_limits.h is refused from its header.
PngCheck CheckPng(std::span<const std::uint8_t> bytes);

}  // namespace pack
