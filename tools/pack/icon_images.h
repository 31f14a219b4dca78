#pragma once
// The product's icon for a Windows executable: config/icon.png scaled to the sizes the
// system shows, as the images of an icon group.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

// A picture as 8-bit RGBA, rows top-down, not premultiplied.
struct RgbaPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes a PNG file to RGBA; false, with libpng's reason in `error`, when it cannot.
bool DecodePng(std::span<const std::uint8_t> bytes, RgbaPicture& picture, std::string& error);
// Encodes RGBA as a PNG file.
std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture);

// The picture scaled to `width` x `height` by area averaging: each target pixel is the mean
// of the source area it covers, weighted by alpha so that transparent pixels lend no
// colour to their neighbours.
RgbaPicture ScalePicture(const RgbaPicture& source, std::uint32_t width, std::uint32_t height);

// The sizes of the icon group, largest first.
inline constexpr std::uint32_t kIconSizes[] = {256, 48, 32, 16};

struct IconImage {
  std::uint32_t size = 0;
  std::vector<std::uint8_t> bytes;  // an RT_ICON resource: a PNG file or a DIB with its mask
};

// The group's images from a square picture: 256 px as PNG (as Windows Vista and later
// read it), the smaller sizes as 32-bit bitmaps with an AND mask, which every version of
// Windows and every icon reader take.
std::vector<IconImage> MakeIconImages(const RgbaPicture& square);

// The group directory (an RT_GROUP_ICON resource) naming each image by its RT_ICON id.
std::vector<std::uint8_t> IconGroup(const std::vector<IconImage>& images, const std::vector<std::uint16_t>& ids);

}  // namespace pack
