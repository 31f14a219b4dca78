#pragma once
// Decoded pictures: device-independent bitmaps the windows draw from, and
// per-pixel-alpha pictures for translucent windows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A native bitmap (HBITMAP of a DIB section; cairo image surface).
struct NativeBitmap;
using BitmapHandle = NativeBitmap*;
void DeleteBitmap(BitmapHandle bitmap);

// A picture decoded into a device-independent bitmap: 32 bits per pixel with its alpha
// values as stored (not premultiplied) when the picture has alpha, otherwise 24 bits.
class Image {
 public:
  Image() = default;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image() { Destroy(); }

  // Decodes a PNG (or any format the system decoder reads); false when it cannot.
  bool Load(const std::uint8_t* data, std::size_t size);
  bool IsNull() const { return bitmap_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  BitmapHandle Handle() const { return bitmap_; }
  // Hands the bitmap to the caller, who deletes it.
  BitmapHandle Detach() {
    BitmapHandle bitmap = bitmap_;
    bitmap_ = nullptr;
    width_ = height_ = bitsPerPixel_ = 0;
    return bitmap;
  }
  void Destroy() { DeleteBitmap(Detach()); }

 private:
  BitmapHandle bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
};

// A picture decoded with its alpha channel, held independently of the bytes it came from
// (a GDI+ bitmap; a cairo ARGB surface).
class AlphaBitmap {
 public:
  // Nothing when the bytes are not a decodable picture.
  static std::unique_ptr<AlphaBitmap> FromMemory(const std::uint8_t* data, std::size_t size);
  AlphaBitmap(const AlphaBitmap&) = delete;
  AlphaBitmap& operator=(const AlphaBitmap&) = delete;
  ~AlphaBitmap();
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The backend's own object (GpBitmap*, cairo_surface_t*).
  void* Native() const { return native_; }
  // Colour of one pixel as 0xAARRGGBB, not premultiplied.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  AlphaBitmap(void* native, int width, int height)
      : native_(native), width_(width), height_(height) {}
  void* native_;
  int width_;
  int height_;
};

// Copies the rectangle (x, y, width, height) of `source` into a new bitmap of that size
// and the source's pixel format; the caller owns it. Parts of the rectangle outside the
// source come out as zero bytes.
BitmapHandle CutBitmap(BitmapHandle source, int x, int y, int width, int height);

// Pixels of a bitmap as 0xAARRGGBB values as stored (24-bit pictures read alpha 0xFF).
struct BitmapPixels {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};
BitmapPixels ReadBitmap(BitmapHandle bitmap);

}  // namespace platform
