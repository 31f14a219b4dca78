// The product's icon scaled into the images of an icon group.
#include "tools/pack/icon_images.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using pack::RgbaPicture;

// side × side pixels, each the same four RGBA bytes, in row-major order.
RgbaPicture Filled(std::uint32_t side, std::array<std::uint8_t, 4> colour) {
  RgbaPicture picture{side, side, {}};
  for (std::uint32_t i = 0; i < side * side; ++i) picture.pixels.insert(picture.pixels.end(), colour.begin(), colour.end());
  return picture;
}

std::array<std::uint8_t, 4> Pixel(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
  // y is widened to size_t before the multiply, so a large width × height cannot overflow 32 bits.
  const std::uint8_t* p = &picture.pixels[(std::size_t{y} * picture.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // The top byte is widened before the shift by 24; a promoted int shifted that far could
  // overflow.
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

TEST(ScalePicture, AveragesTheAreaEachPixelCovers) {
  // Left half red, right half blue, 4x4 down to 2x2 and to 1x1; 3x3 down to 2x2 mixes the
  // middle column half and half.
  RgbaPicture halves{4, 4, {}};
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      const std::array<std::uint8_t, 4> c = x < 2 ? std::array<std::uint8_t, 4>{255, 0, 0, 255}
                                                  : std::array<std::uint8_t, 4>{0, 0, 255, 255};
      halves.pixels.insert(halves.pixels.end(), c.begin(), c.end());
    }
  }
  const RgbaPicture two = pack::ScalePicture(halves, 2, 2);
  EXPECT_EQ(Pixel(two, 0, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(two, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  // Two red and two blue columns average to (255 + 0) / 2 = 127.5 per channel, which shows as 128,
  // so the result is rounded to the nearest value.
  EXPECT_EQ(Pixel(pack::ScalePicture(halves, 1, 1), 0, 0), (std::array<std::uint8_t, 4>{128, 0, 128, 255}));

  RgbaPicture three{3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255}};
  // Each output pixel covers 1.5 input pixels. The left one is (0 × 1 + 90 × 0.5) / 1.5 = 30, and
  // the right one is (90 × 0.5 + 180 × 1) / 1.5 = 150.
  const RgbaPicture mixed = pack::ScalePicture(three, 2, 1);
  EXPECT_EQ(Pixel(mixed, 0, 0), (std::array<std::uint8_t, 4>{30, 30, 30, 255}));
  EXPECT_EQ(Pixel(mixed, 1, 0), (std::array<std::uint8_t, 4>{150, 150, 150, 255}));
}

TEST(ScalePicture, TransparentPixelsLendNoColour) {
  // An opaque green pixel beside a transparent black one: half-covered green, not dark.
  RgbaPicture picture{2, 1, {0, 200, 0, 255, 0, 0, 0, 0}};
  // Colour is weighted by alpha: the transparent black adds no weight, so green stays 200, while
  // alpha averages (255 + 0) / 2 to 128.
  EXPECT_EQ(Pixel(pack::ScalePicture(picture, 1, 1), 0, 0), (std::array<std::uint8_t, 4>{0, 200, 0, 128}));
  RgbaPicture clear{2, 1, {10, 20, 30, 0, 40, 50, 60, 0}};
  // With no opaque weight the colour is left unspecified, so only alpha is checked.
  EXPECT_EQ(Pixel(pack::ScalePicture(clear, 1, 1), 0, 0)[3], 0);
}

TEST(IconImages, PngAt256AndBitmapsWithMasksBelow) {
  RgbaPicture picture = Filled(300, {10, 20, 30, 255});
  // The top 20 rows transparent: more than the top row of every smaller size covers.
  for (std::size_t i = 0; i < 20 * 300 * 4; i += 4) picture.pixels[i + 3] = 0;
  const std::vector<pack::IconImage> images = pack::MakeIconImages(picture);
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0].size, 256u);
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G'};
  ASSERT_GE(images[0].bytes.size(), 4u);
  EXPECT_TRUE(std::equal(std::begin(kSignature), std::end(kSignature), images[0].bytes.begin()));
  RgbaPicture decoded;
  std::string error;
  ASSERT_TRUE(pack::DecodePng(images[0].bytes, decoded, error)) << error;
  EXPECT_EQ(decoded.width, 256u);
  EXPECT_EQ(Pixel(decoded, 128, 200), (std::array<std::uint8_t, 4>{10, 20, 30, 255}));

  for (std::size_t i = 1; i < 4; ++i) {
    const pack::IconImage& image = images[i];
    const std::uint32_t side = pack::kIconSizes[i];
    SCOPED_TRACE(side);
    EXPECT_EQ(image.size, side);
    // Mask rows hold one bit per pixel, padded to 32 bits; a side of 48 would need (48 + 31) / 32
    // × 4 = 8 bytes.
    const std::uint32_t maskRow = (side + 31) / 32 * 4;
    // A 40-byte info header, then side² BGRA pixels, then side mask rows.
    ASSERT_EQ(image.bytes.size(), 40 + side * side * 4 + maskRow * side);
    EXPECT_EQ(Le32(image.bytes, 0), 40u);
    EXPECT_EQ(Le32(image.bytes, 4), side);
    EXPECT_EQ(Le32(image.bytes, 8), side * 2) << "colour and mask";
    // Offset 14 of the 40-byte info header is the bit count.
    EXPECT_EQ(image.bytes[14], 32);
    // Bottom-up BGRA: the first pixel stored is the bottom-left, opaque.
    EXPECT_EQ(std::vector<std::uint8_t>(image.bytes.begin() + 40, image.bytes.begin() + 44),
              (std::vector<std::uint8_t>{30, 20, 10, 255}));
    // The mask's last row is the top row, transparent: its bits set; the first row clear.
    const std::size_t mask = 40 + side * side * 4;
    // Only the first mask byte of each row is checked: its 8 pixels are transparent in the top row
    // and opaque in the bottom row.
    EXPECT_EQ(image.bytes[mask + maskRow * (side - 1)], 0xFF);
    EXPECT_EQ(image.bytes[mask], 0x00);
  }
}

TEST(IconGroup, NamesEachImageBySizeAndId) {
  const std::vector<pack::IconImage> images = pack::MakeIconImages(Filled(256, {1, 2, 3, 255}));
  const std::vector<std::uint8_t> group = pack::IconGroup(images, {4, 5, 7, 9});
  // A 6-byte header (reserved word, type at 2, count at 4) followed by one 14-byte entry per
  // image.
  ASSERT_EQ(group.size(), 6u + 4 * 14);
  EXPECT_EQ(group[2], 1) << "icons, not cursors";
  EXPECT_EQ(group[4], 4);
  const std::uint16_t ids[] = {4, 5, 7, 9};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t entry = 6 + i * 14;
    SCOPED_TRACE(i);
    // Width and height are one byte each, so 256 is stored as 0.
    EXPECT_EQ(std::uint32_t{group[entry]}, pack::kIconSizes[i] == 256 ? 0 : pack::kIconSizes[i]);
    EXPECT_EQ(group[entry + 1], group[entry]);
    EXPECT_EQ(group[entry + 6], 32) << "bits per pixel";
    // The size at entry +8 must equal the image's full byte length, and the ID at +12 is the one
    // passed for that index.
    EXPECT_EQ(Le32(group, entry + 8), images[i].bytes.size());
    EXPECT_EQ(group[entry + 12] | (group[entry + 13] << 8), ids[i]);
  }
}

}  // namespace
