/*
 * Encodes a Picture as a minimal PNG that needs no PNG library. The pixels become unfiltered 8-bit
 * RGBA rows, deflated in one piece with zlib, and are wrapped after the signature in an IHDR, a
 * single IDAT and an IEND chunk; Chunk frames each with its length and CRC.
 */
#include "tools/pack/png_writer.h"

#include <zlib.h>

#include <string_view>

namespace pack {
namespace {

// Most significant byte first, as PNG stores numbers: 300 gives 00 00 01 2C.
void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The CRC covers the type and the data but not the length, so `start` is taken after the length is
// written.
void Chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  std::vector<std::uint8_t> raw;
  // Each row is one filter byte plus four bytes a pixel: 10 wide by 2 high gives 2 × (1 + 40) = 82
  // bytes.
  raw.reserve(std::size_t(picture.Height()) * (1 + std::size_t(picture.Width()) * 4));
  for (int y = 0; y < picture.Height(); ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgba p = picture.At(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  // compressBound gives the worst-case size; compress2 lowers packedSize to the length written and
  // the resize trims to it.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  packed.resize(packedSize);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBe32(header, static_cast<std::uint32_t>(picture.Width()));
  PutBe32(header, static_cast<std::uint32_t>(picture.Height()));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  // An empty chunk: length 0, the type and the CRC of the type alone.
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace pack
