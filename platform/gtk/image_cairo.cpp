// Pictures as cairo image surfaces: ARGB32 (premultiplied, as cairo draws) for pictures
// with alpha, RGB24 for opaque ones.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/image.h"

namespace platform {
namespace {

// Bitmap handles on this backend are cairo surface pointers cast back and forth, so every handle
// passed to the functions below must have come from ToHandle.
cairo_surface_t* Surface(BitmapHandle bitmap) { return reinterpret_cast<cairo_surface_t*>(bitmap); }
BitmapHandle ToHandle(cairo_surface_t* surface) { return reinterpret_cast<BitmapHandle>(surface); }

// Cursor over the PNG bytes for cairo's stream reader: each read moves data forward and shrinks
// left.
struct PngReader {
  const std::uint8_t* data;
  std::size_t left;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // A request past the end fails the whole decode, because cairo's read callback must fill exactly
  // length bytes and cannot return a short count.
  if (length > reader->left) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, reader->data, length);
  reader->data += length;
  reader->left -= length;
  return CAIRO_STATUS_SUCCESS;
}

// Decodes PNG bytes; nothing when they are not a PNG cairo can read.
cairo_surface_t* DecodePng(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size == 0) return nullptr;
  PngReader reader{data, size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // On failure cairo returns a surface in an error state, not null, so that surface is destroyed
  // here and null is returned.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return surface;
}

// Turns a premultiplied ARGB32 pixel back into straight colour, rounding to the nearest value:
// alpha 128 with a stored red of 64 gives (64*255+64)/128 = 128. Alpha 0 and 255 return the pixel
// unchanged, which also keeps the division away from zero.
std::uint32_t Unpremultiply(std::uint32_t pixel) {
  const std::uint32_t alpha = pixel >> 24;
  if (alpha == 0 || alpha == 255) return pixel;
  auto channel = [&](int shift) {
    const std::uint32_t value = (pixel >> shift) & 0xFF;
    return ((value * 255 + alpha / 2) / alpha) << shift;
  };
  return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

// Reads one pixel as straight ARGB. The flush makes cairo finish pending drawing before the raw
// bytes are read. There is no bounds check, so x and y must lie inside the surface.
std::uint32_t SurfacePixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  std::uint32_t pixel = 0;
  std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
  // RGB24 leaves the top byte unused, so it is forced to opaque instead of being unpremultiplied.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24) return pixel | 0xFF000000u;
  return Unpremultiply(pixel);
}

}  // namespace

void DeleteBitmap(BitmapHandle bitmap) {
  if (bitmap != nullptr) cairo_surface_destroy(Surface(bitmap));
}

bool Image::Load(const std::uint8_t* data, std::size_t size) {
  // Destroy runs before decoding, so it happens whether or not the new bytes decode.
  Destroy();
  cairo_surface_t* surface = DecodePng(data, size);
  if (surface == nullptr) return false;
  bitmap_ = ToHandle(surface);
  width_ = cairo_image_surface_get_width(surface);
  height_ = cairo_image_surface_get_height(surface);
  // Only ARGB32 counts as 32 bits; any other format is reported as 24.
  bitsPerPixel_ = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ? 32 : 24;
  return true;
}

std::unique_ptr<AlphaBitmap> AlphaBitmap::FromMemory(const std::uint8_t* data, std::size_t size) {
  cairo_surface_t* decoded = DecodePng(data, size);
  if (decoded == nullptr) return nullptr;
  cairo_surface_t* surface = decoded;
  if (cairo_image_surface_get_format(decoded) != CAIRO_FORMAT_ARGB32) {
    // Translucent windows draw from ARGB pixels; an opaque picture is opaque ARGB.
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(decoded),
                                         cairo_image_surface_get_height(decoded));
    // Painting with the SOURCE operator copies the opaque pixels in with alpha 255. The decoded
    // surface is then destroyed, so the AlphaBitmap owns only the ARGB32 copy.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_surface(cr, decoded, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(decoded);
  }
  return std::unique_ptr<AlphaBitmap>(new AlphaBitmap(
      surface, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)));
}

AlphaBitmap::~AlphaBitmap() { cairo_surface_destroy(static_cast<cairo_surface_t*>(native_)); }

std::uint32_t AlphaBitmap::PixelAt(int x, int y) const {
  return SurfacePixel(static_cast<cairo_surface_t*>(native_), x, y);
}

// The piece may hang off any edge of the source. It is null for a null source, a non-positive size
// or a surface cairo could not create, and the caller owns it.
BitmapHandle CutBitmap(BitmapHandle source, int x, int y, int width, int height) {
  cairo_surface_t* from = Surface(source);
  if (from == nullptr || width <= 0 || height <= 0) return nullptr;
  const cairo_format_t format = cairo_image_surface_get_format(from);
  cairo_surface_t* piece = cairo_image_surface_create(format, width, height);
  if (cairo_surface_status(piece) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(piece);
    return nullptr;
  }
  cairo_surface_flush(from);
  cairo_surface_flush(piece);
  // Raw row copies keep every byte of the overlap, alpha included; the rest stays zero.
  // The overlap is worked out in 64 bits: x + width may lie beyond the range of int.
  const std::int64_t fromWidth = cairo_image_surface_get_width(from);
  const std::int64_t fromHeight = cairo_image_surface_get_height(from);
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, fromWidth);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, fromHeight);
  const std::int64_t fromStride = cairo_image_surface_get_stride(from);
  const std::int64_t pieceStride = cairo_image_surface_get_stride(piece);
  unsigned char* fromData = cairo_image_surface_get_data(from);
  unsigned char* pieceData = cairo_image_surface_get_data(piece);
  // Rows are copied only while the overlap is non-empty. For example, x = -2 and width 5 on a
  // 10-pixel-wide source give left 0 and right 3, so 3 pixels land at column left - x = 2 of the
  // piece.
  for (std::int64_t row = top; row < bottom && left < right; ++row) {
    std::memcpy(pieceData + (row - y) * pieceStride + (left - x) * 4, fromData + row * fromStride + left * 4,
                static_cast<std::size_t>(right - left) * 4);
  }
  // Tells cairo the bytes were written directly, so later drawing from the piece uses them.
  cairo_surface_mark_dirty(piece);
  return ToHandle(piece);
}

// Pixels are returned row by row as straight ARGB. A null handle returns a default-constructed
// BitmapPixels.
BitmapPixels ReadBitmap(BitmapHandle bitmap) {
  BitmapPixels pixels;
  cairo_surface_t* surface = Surface(bitmap);
  if (surface == nullptr) return pixels;
  pixels.width = cairo_image_surface_get_width(surface);
  pixels.height = cairo_image_surface_get_height(surface);
  pixels.bitsPerPixel = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 ? 32 : 24;
  pixels.argb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) pixels.argb.push_back(SurfacePixel(surface, x, y));
  }
  return pixels;
}

}  // namespace platform
