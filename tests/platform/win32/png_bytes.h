#pragma once
// PNG files written byte by byte for decoder tests: 8 bits per channel, RGBA or RGB, no
// filtering, one zlib stream.
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>

namespace win32_testing {

inline void PutBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

inline void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  PutBigEndian(png, static_cast<std::uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// `pixel(x, y)` gives 0xAARRGGBB, not premultiplied; without alpha the file is 24-bit RGB
// and the alpha byte is ignored.
inline std::string MakePng(int width, int height, bool alpha,
                           const std::function<std::uint32_t(int, int)>& pixel) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const std::uint32_t argb = pixel(x, y);
      rows.push_back(static_cast<char>(argb >> 16));
      rows.push_back(static_cast<char>(argb >> 8));
      rows.push_back(static_cast<char>(argb));
      if (alpha) rows.push_back(static_cast<char>(argb >> 24));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
           static_cast<uLong>(rows.size()));
  packed.resize(packedSize);

  std::string header;
  PutBigEndian(header, static_cast<std::uint32_t>(width));
  PutBigEndian(header, static_cast<std::uint32_t>(height));
  header += std::string{8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};  // depth, colour type, methods

  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace win32_testing
