#pragma once
// Small file fixtures for tests: a private temporary directory, files, executables and PNGs.
#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "launcher-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A minimal Windows executable: headers and one section whose raw data ends the file.
// `optionalHeaderSize` is 224 for PE32 and 240 for PE32+.
inline std::string MinimalPe(std::uint16_t optionalHeaderSize = 224, std::uint32_t rawPointer = 0x200,
                             std::uint32_t rawSize = 0x200) {
  std::string pe(rawPointer + rawSize, '\0');
  auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) pe[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  pe[0] = 'M';
  pe[1] = 'Z';
  put(0x3C, 0x40, 4);
  put(0x40, 0x00004550, 4);                           // "PE\0\0"
  put(0x44, optionalHeaderSize == 224 ? 0x14C : 0x8664, 2);  // machine
  put(0x46, 1, 2);                                    // one section
  put(0x54, optionalHeaderSize, 2);
  put(0x58, optionalHeaderSize == 224 ? 0x10B : 0x20B, 2);  // optional header magic
  const std::size_t section = 0x40 + 24 + optionalHeaderSize;
  pe.replace(section, 5, ".text");
  put(section + 16, rawSize, 4);
  put(section + 20, rawPointer, 4);
  return pe;
}

// PNG bytes of a width x height picture; `pixel(x, y)` gives 0xAARRGGBB (not premultiplied).
// Without alpha the picture is written as 24-bit RGB.
template <typename PixelFunction>
std::string MakePng(int width, int height, bool alpha, PixelFunction pixel) {
  cairo_surface_t* surface =
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t argb = pixel(x, y);
      const std::uint32_t a = alpha ? argb >> 24 : 255;
      auto premultiply = [&](int shift) { return (((argb >> shift) & 0xFF) * a + 127) / 255 << shift; };
      argb = (a << 24) | premultiply(16) | premultiply(8) | premultiply(0);
      std::memcpy(data + y * stride + x * 4, &argb, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* bytes, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

}  // namespace testing_support
