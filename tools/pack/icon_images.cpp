/*
 * Turns an RGBA picture into the images of a Windows icon group. DecodePng and EncodePng use
 * libpng's simplified in-memory API. ScalePicture averages areas with per-axis weight lists from
 * AreaWeights: it first blends the covered source rows into one alpha-weighted line, then blends
 * that line's columns. MakeIconImages scales a square picture to each size in kIconSizes, as PNG
 * at 256 px and as a bitmap with an AND mask below that. IconGroup writes the directory that names
 * those images by resource id, so its ids must line up with the images by index.
 */
#include "tools/pack/icon_images.h"

#include <png.h>

#include <cmath>

namespace pack {
namespace {

// Little-endian, as the bitmap and icon directory headers require; only the low 16 bits of value
// are written.
void Append16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Append16(out, value & 0xFFFF);
  Append16(out, value >> 16);
}

// The source span [start, start + length) of target index `i` with `scale` source pixels
// per target pixel, as (first pixel, weight) pairs.
struct Weight {
  std::uint32_t index;
  double weight;
};

// Example: sourceSize 3 and targetSize 2 give scale 1.5. Target 0 spans [0, 1.5): pixel 0 weighs
// 1/1.5 and pixel 1 weighs 0.5/1.5. Target 1 spans [1.5, 3): pixel 1 weighs 0.5/1.5 and pixel 2
// weighs 1/1.5. The weights of each list add up to 1.
std::vector<std::vector<Weight>> AreaWeights(std::uint32_t sourceSize, std::uint32_t targetSize) {
  const double scale = static_cast<double>(sourceSize) / targetSize;
  std::vector<std::vector<Weight>> all(targetSize);
  for (std::uint32_t i = 0; i < targetSize; ++i) {
    const double start = i * scale;
    const double end = (i + 1) * scale;
    // The s < sourceSize test keeps a rounded-up end from reaching past the last source pixel.
    for (auto s = static_cast<std::uint32_t>(std::floor(start)); s < sourceSize && s < end; ++s) {
      const double weight = std::min<double>(s + 1, end) - std::max<double>(s, start);
      if (weight > 0) all[i].push_back({s, weight / scale});
    }
  }
  return all;
}

// A 32-bit bitmap icon image: header, colour rows bottom-up in BGRA, then the AND mask
// (a set bit where the pixel is fully transparent), rows padded to 32 bits.
std::vector<std::uint8_t> BitmapIcon(const RgbaPicture& picture) {
  // Only the width is read, so the picture must be square, as MakeIconImages passes it.
  const std::uint32_t size = picture.width;
  // A mask row has one bit per pixel, padded to whole 32-bit words: 16 px give 4 bytes and 48 px
  // give 8.
  const std::uint32_t maskRow = (size + 31) / 32 * 4;
  std::vector<std::uint8_t> out;
  Append32(out, 40);        // biSize
  Append32(out, size);      // biWidth
  Append32(out, size * 2);  // biHeight: colour and mask together
  Append16(out, 1);         // biPlanes
  Append16(out, 32);        // biBitCount
  Append32(out, 0);         // BI_RGB
  // Image size is the colour bytes plus the mask bytes; for 32 px that is 4096 + 128 = 4224.
  Append32(out, size * size * 4 + maskRow * size);
  for (int i = 0; i < 4; ++i) Append32(out, 0);  // resolution, colours
  // y counts down from size - 1 to 0, because a bitmap stores its bottom row first.
  for (std::uint32_t y = size; y-- > 0;) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const std::uint8_t* p = &picture.pixels[(std::size_t{y} * size + x) * 4];
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (std::uint32_t y = size; y-- > 0;) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (std::uint32_t x = 0; x < size; ++x) {
      // Bit 7 of each mask byte is the leftmost of its eight pixels.
      if (picture.pixels[(std::size_t{y} * size + x) * 4 + 3] == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

bool DecodePng(std::span<const std::uint8_t> bytes, RgbaPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure libpng puts its reason in image.message.
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = image.message;
    return false;
  }
  // The format is set after the header is read, so that libpng converts any PNG colour type to
  // 8-bit RGBA. PNG_IMAGE_SIZE depends on the format, so it must come after this line.
  image.format = PNG_FORMAT_RGBA;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 means rows packed at width * 4 bytes; no background colour is given.
  if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

std::vector<std::uint8_t> EncodePng(const RgbaPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = picture.width;
  image.height = picture.height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only measures the size needed. The second call writes into
  // a buffer of that size. An empty vector tells the caller that either call failed.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr) == 0) return {};
  std::vector<std::uint8_t> out(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, picture.pixels.data(), 0, nullptr) == 0) return {};
  // Trims the buffer to the byte count the second call actually wrote.
  out.resize(size);
  return out;
}

RgbaPicture ScalePicture(const RgbaPicture& source, std::uint32_t width, std::uint32_t height) {
  const auto columns = AreaWeights(source.width, width);
  const auto rows = AreaWeights(source.height, height);
  RgbaPicture target{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  std::vector<double> line(std::size_t{source.width} * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    // The source rows this target row covers, blended with colour weighted by alpha.
    std::fill(line.begin(), line.end(), 0.0);
    // Each colour channel accumulates colour × alpha × weight, and channel 3 accumulates alpha ×
    // weight. Dividing colour by alpha later then yields the alpha-weighted mean colour.
    for (const Weight& row : rows[y]) {
      const std::uint8_t* p = &source.pixels[std::size_t{row.index} * source.width * 4];
      for (std::uint32_t x = 0; x < source.width; ++x) {
        const double alpha = p[x * 4 + 3] * row.weight;
        for (int c = 0; c < 3; ++c) line[x * 4 + c] += p[x * 4 + c] * alpha;
        line[x * 4 + 3] += alpha;
      }
    }
    for (std::uint32_t x = 0; x < width; ++x) {
      double sums[4] = {0, 0, 0, 0};
      for (const Weight& column : columns[x]) {
        for (int c = 0; c < 4; ++c) sums[c] += line[column.index * 4 + c] * column.weight;
      }
      std::uint8_t* out = &target.pixels[(std::size_t{y} * width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        // Example: a target pixel covers half an opaque red pixel and half a transparent black
        // one. Red sums to 255 × 255 × 0.5 and alpha to 127.5, so red comes out as 255 and alpha
        // as 128; the transparent pixel lends no black. A fully transparent area gives colour 0.
        out[c] = sums[3] > 0 ? static_cast<std::uint8_t>(std::lround(std::min(255.0, sums[c] / sums[3]))) : 0;
      }
      out[3] = static_cast<std::uint8_t>(std::lround(std::min(255.0, sums[3])));
    }
  }
  return target;
}

std::vector<IconImage> MakeIconImages(const RgbaPicture& square) {
  std::vector<IconImage> images;
  for (const std::uint32_t size : kIconSizes) {
    const RgbaPicture scaled =
        square.width == size && square.height == size ? square : ScalePicture(square, size, size);
    images.push_back({size, size >= 256 ? EncodePng(scaled) : BitmapIcon(scaled)});
  }
  return images;
}

std::vector<std::uint8_t> IconGroup(const std::vector<IconImage>& images, const std::vector<std::uint16_t>& ids) {
  std::vector<std::uint8_t> out;
  Append16(out, 0);  // reserved
  Append16(out, 1);  // icons
  Append16(out, static_cast<std::uint32_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The directory's width and height are single bytes, so 256 is written as 0, the icon format's
    // code for 256.
    const std::uint8_t side = images[i].size >= 256 ? 0 : static_cast<std::uint8_t>(images[i].size);
    out.insert(out.end(), {side, side, 0, 0});  // width, height, colours, reserved
    Append16(out, 1);                           // planes
    Append16(out, 32);                          // bits per pixel
    Append32(out, static_cast<std::uint32_t>(images[i].bytes.size()));
    // In a group resource, the entry ends with the RT_ICON id rather than a file offset; ids needs
    // at least one entry per image.
    Append16(out, ids[i]);
  }
  return out;
}

}  // namespace pack
