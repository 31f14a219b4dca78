#include "tools/pack/png_check.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace pack {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t ReadBe32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool IsChunkLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 0;
  std::uint8_t colourType = 0;
  bool interlaced = false;
};

// Samples per pixel of a colour type, 0 for a type PNG does not define.
unsigned ChannelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

bool DepthAllowed(std::uint8_t colourType, std::uint8_t depth) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

std::string ReadHeader(const std::uint8_t* data, std::uint32_t length, Header& header) {
  if (length != 13) return "the IHDR chunk is not 13 bytes long";
  header.width = ReadBe32(data);
  header.height = ReadBe32(data + 4);
  header.bitDepth = data[8];
  header.colourType = data[9];
  if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu || header.height > 0x7fffffffu) {
    return "the image size in IHDR is invalid";
  }
  if (ChannelsOf(header.colourType) == 0) return "IHDR names an unknown colour type";
  if (!DepthAllowed(header.colourType, header.bitDepth))
    return "IHDR names a bit depth its colour type does not allow";
  if (data[10] != 0 || data[11] != 0) return "IHDR names an unknown compression or filter method";
  if (data[12] > 1) return "IHDR names an unknown interlace method";
  header.interlaced = data[12] == 1;
  return {};
}

// One run of scanlines of equal length (the whole image, or one Adam7 pass).
struct ScanlineRun {
  std::uint64_t rows = 0;
  std::uint64_t rowBytes = 0;  // without the filter byte
};

std::vector<ScanlineRun> ScanlineRuns(const Header& header) {
  const std::uint64_t bitsPerPixel = std::uint64_t{ChannelsOf(header.colourType)} * header.bitDepth;
  const auto rowBytes = [&](std::uint64_t width) { return (width * bitsPerPixel + 7) / 8; };
  if (!header.interlaced) return {{header.height, rowBytes(header.width)}};
  static constexpr std::uint32_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
  static constexpr std::uint32_t kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
  static constexpr std::uint32_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
  static constexpr std::uint32_t kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  std::vector<ScanlineRun> runs;
  for (int pass = 0; pass < 7; ++pass) {
    if (header.width <= kStartX[pass] || header.height <= kStartY[pass]) continue;  // empty pass
    const std::uint64_t width = (header.width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass];
    const std::uint64_t rows = (header.height - kStartY[pass] + kStepY[pass] - 1) / kStepY[pass];
    runs.push_back({rows, rowBytes(width)});
  }
  return runs;
}

// Inflates the concatenated IDAT data piece by piece, checking each scanline's filter byte
// as it goes by, so that a large image needs no buffer of its size.
class ImageDataReader {
 public:
  explicit ImageDataReader(std::vector<ScanlineRun> runs) : runs_(std::move(runs)) {
    for (const ScanlineRun& run : runs_) expected_ += run.rows * (run.rowBytes + 1);
    initialised_ = inflateInit(&stream_) == Z_OK;
    if (!initialised_) problem_ = "the image data cannot be inflated (out of memory)";
  }
  ImageDataReader(const ImageDataReader&) = delete;
  ImageDataReader& operator=(const ImageDataReader&) = delete;
  ~ImageDataReader() {
    if (initialised_) inflateEnd(&stream_);
  }

  void Feed(const std::uint8_t* data, std::uint32_t length) {
    if (!problem_.empty() || ended_) return;  // bytes after the stream's end are ignored
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = length;
    for (;;) {
      stream_.next_out = buffer_.data();
      stream_.avail_out = static_cast<uInt>(buffer_.size());
      const int status = inflate(&stream_, Z_NO_FLUSH);
      Consume(buffer_.size() - stream_.avail_out);
      if (!problem_.empty()) return;
      if (status == Z_STREAM_END) {
        ended_ = true;
        return;
      }
      if (status == Z_BUF_ERROR) return;  // no progress possible: this piece is used up
      if (status != Z_OK) {
        problem_ =
            std::string("the image data is damaged (") + (stream_.msg ? stream_.msg : "inflate failed") + ")";
        return;
      }
      // A full buffer may leave output pending inside zlib even when the input is used up.
      if (stream_.avail_in == 0 && stream_.avail_out != 0) return;
    }
  }

  // Why the data does not make the image; empty when it does.
  std::string Finish() const {
    if (!problem_.empty()) return problem_;
    if (!ended_ || produced_ != expected_) {
      return "the image data ends early: " + std::to_string(produced_) + " of " + std::to_string(expected_) +
             " bytes of scanlines";
    }
    return {};
  }

 private:
  void Consume(std::size_t count) {
    const std::uint8_t* bytes = buffer_.data();
    while (count > 0 && problem_.empty()) {
      if (run_ == runs_.size()) {
        problem_ = "the image data is longer than the image";
        return;
      }
      const ScanlineRun& run = runs_[run_];
      if (byteInRow_ == 0 && *bytes > 4) {
        problem_ = "scanline " + std::to_string(rowInRun_ + 1) + " has an unknown filter type " +
                   std::to_string(*bytes);
        return;
      }
      const std::uint64_t step = std::min<std::uint64_t>(count, run.rowBytes + 1 - byteInRow_);
      bytes += step;
      count -= static_cast<std::size_t>(step);
      produced_ += step;
      byteInRow_ += step;
      if (byteInRow_ == run.rowBytes + 1) {
        byteInRow_ = 0;
        if (++rowInRun_ == run.rows) {
          rowInRun_ = 0;
          ++run_;
        }
      }
    }
  }

  std::vector<ScanlineRun> runs_;
  std::uint64_t expected_ = 0;
  std::uint64_t produced_ = 0;
  std::size_t run_ = 0;
  std::uint64_t rowInRun_ = 0;
  std::uint64_t byteInRow_ = 0;
  z_stream stream_{};
  bool initialised_ = false;
  bool ended_ = false;
  std::string problem_;
  std::array<std::uint8_t, 64 * 1024> buffer_{};
};

PngCheck Fail(std::string problem) { return {false, std::move(problem), 0, 0}; }

}  // namespace

PngCheck CheckPng(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kSignature.size() ||
      std::memcmp(bytes.data(), kSignature.data(), kSignature.size()) != 0) {
    return Fail("not a PNG file (no PNG signature)");
  }
  Header header;
  bool seenHeader = false;
  bool seenPalette = false;
  bool seenEnd = false;
  enum class ImageData { notYet, inProgress, done } imageData = ImageData::notYet;
  std::unique_ptr<ImageDataReader> reader;

  std::size_t pos = kSignature.size();
  while (!seenEnd) {
    if (bytes.size() - pos < 12) return Fail("the file ends inside a chunk, before IEND");
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::uint32_t length = ReadBe32(chunk);
    if (length > 0x7fffffffu || bytes.size() - pos - 12 < length)
      return Fail("a chunk runs past the end of the file");
    const std::string type(reinterpret_cast<const char*>(chunk + 4), 4);
    for (char c : type) {
      if (!IsChunkLetter(static_cast<std::uint8_t>(c))) return Fail("a chunk has an invalid type name");
    }
    const std::uint8_t* data = chunk + 8;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), chunk + 4, length + 4);
    if (crc != ReadBe32(data + length)) return Fail("chunk " + type + " has a wrong CRC");
    pos += std::size_t{length} + 12;

    if (!seenHeader && type != "IHDR") return Fail("the first chunk is " + type + ", not IHDR");
    if (imageData == ImageData::inProgress && type != "IDAT") imageData = ImageData::done;
    if (type == "IHDR") {
      if (seenHeader) return Fail("there are two IHDR chunks");
      seenHeader = true;
      if (std::string problem = ReadHeader(data, length, header); !problem.empty()) return Fail(problem);
      reader = std::make_unique<ImageDataReader>(ScanlineRuns(header));
    } else if (type == "PLTE") {
      if (imageData != ImageData::notYet) return Fail("the PLTE chunk comes after the image data");
      if (header.colourType == 0 || header.colourType == 4) return Fail("a grey image carries a PLTE chunk");
      const std::uint32_t entries = length / 3;
      if (length % 3 != 0 || entries == 0 || entries > 256u ||
          (header.colourType == 3 && entries > (1u << header.bitDepth))) {
        return Fail("the PLTE chunk has an invalid length");
      }
      seenPalette = true;
    } else if (type == "IDAT") {
      if (imageData == ImageData::done) return Fail("the IDAT chunks are not consecutive");
      if (header.colourType == 3 && !seenPalette)
        return Fail("a palette image has no PLTE chunk before its data");
      imageData = ImageData::inProgress;
      reader->Feed(data, length);
    } else if (type == "IEND") {
      seenEnd = true;
    } else if (type[0] >= 'A' && type[0] <= 'Z') {
      return Fail("unknown critical chunk " + type);
    }
  }
  if (imageData == ImageData::notYet) return Fail("there is no IDAT chunk");
  if (std::string problem = reader->Finish(); !problem.empty()) return Fail(problem);
  return {true, {}, header.width, header.height};
}

}  // namespace pack
